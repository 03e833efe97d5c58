// railcore: the desktop shell around the game. Opens a window (or runs headless), registers the
// scenes, optionally plays an automation script, and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Options.h"
#include "content/Scenes.h"
#include "content/Startup.h"
#include "platform/app/Automation.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#ifdef RC_HAVE_DESKTOP
#include "platform/app/desktop/DesktopShell.h"
#endif
#ifdef RC_HAVE_STORAGE
#include "platform/storage/DataFolder.h"
#endif
#ifdef RC_HAVE_UI_IMGUI
#include "platform/ui/imgui/ImGuiPainter.h"
#endif

namespace {

int runHeadless(rc::Runtime& rt, const rc::Options& options, rc::Automation* script) {
    // Headless frames are a fixed 1/30 s so that scripted runs repeat exactly.
    const int limit = options.frames > 0 ? options.frames : (script ? 0 : 300);
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        rt.tick(1.0 / 30.0);
        if (script && script->finished()) break;
    }
    rt.notifyAppQuit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = rc::parseOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "railcore: %s\n%s", error.c_str(), rc::usageText());
        return 2;
    }
    const rc::Options& options = *parsed;
    if (options.help) {
        std::printf("RailCore %s\n%s", RC_VERSION, rc::usageText());
        return 0;
    }
    if (options.headless) setenv("ALSOFT_DRIVERS", "null", 0);

#ifdef RC_HAVE_STORAGE
    if (!options.dataDir.empty()) rc::storage::setDataFolder(options.dataDir);
#endif
    if (options.seed) rc::Random::seed(*options.seed);

    rc::Runtime rt;
    const auto services = rc::content::startServices(rt);
    rc::content::registerScenes(rt);
    if (!options.scene.empty() && !rt.hasScene(options.scene)) {
        std::fprintf(stderr, "railcore: unknown scene '%s'\n", options.scene.c_str());
        return 2;
    }

    std::unique_ptr<rc::Automation> script;
    if (!options.script.empty()) {
        script = std::make_unique<rc::Automation>();
        if (!script->loadFile(options.script, &error)) {
            std::fprintf(stderr, "railcore: %s\n", error.c_str());
            return 2;
        }
        rc::content::registerAutomation(*script);
        script->attach(rt);
    }
    rt.addSystem(rc::SystemPhase::Input, [&rt] { rc::Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
    rt.loadSceneNow(options.scene.empty() ? "boot" : options.scene);

    int code = 0;
#ifdef RC_HAVE_DESKTOP
    if (!options.headless) {
        rc::DesktopOptions desktop;
        desktop.width = options.width;
        desktop.height = options.height;
        desktop.fullscreen = options.fullscreen;
        desktop.frames = options.frames;
        desktop.screenshotPath = options.screenshot;
        desktop.stats = options.stats;
        desktop.automation = script.get();
#ifdef RC_HAVE_UI_IMGUI
        rc::ui::installImGuiPainter();
#endif
        code = rc::runDesktop(rt, desktop);
    } else {
        code = runHeadless(rt, options, script.get());
    }
#else
    if (!options.headless) rc::Log::warning("this build has no window support; running headless");
    code = runHeadless(rt, options, script.get());
#endif
    if (script && script->failed()) {
        std::fprintf(stderr, "railcore: %s\n", script->failure().c_str());
        return 1;
    }
    return code;
}
