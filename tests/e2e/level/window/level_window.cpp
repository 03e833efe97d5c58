// Plays a script against the first level in a desktop window: level_window SCRIPT [OUTPUT_DIR].
// Screenshots named in the script are written relative to OUTPUT_DIR (default: the current folder).
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/level/Level.h"
#include "content/yard/DrivingAutomation.h"
#include "platform/app/Automation.h"
#include "platform/app/desktop/DesktopShell.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/imgui/ImGuiPainter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: level_window SCRIPT [OUTPUT_DIR]\n");
        return 2;
    }
    if (argc > 2) std::filesystem::current_path(argv[2]);
    rc::Random::seed(7);
    rc::Runtime rt;
    rc::content::registerLevels(rt);
    rt.addSystem(rc::SystemPhase::Input, [&rt] { rc::Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    rc::UiSystem ui(rt);
    rc::ui::installImGuiPainter();
    rc::Automation script(stdout);
    rc::registerDrivingAutomation(script);
    rc::ui::registerAutomation(script);
    std::string error;
    if (!script.loadFile(argv[1], &error)) {
        std::fprintf(stderr, "level_window: %s\n", error.c_str());
        return 2;
    }
    script.attach(rt);
    rt.loadSceneNow("menu");
    rc::DesktopOptions options;
    options.automation = &script;
    const int code = rc::runDesktop(rt, options);
    if (script.failed()) {
        std::fprintf(stderr, "level_window: %s\n", script.failure().c_str());
        return 1;
    }
    return code;
}
