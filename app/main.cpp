// railcore: the desktop shell around the game. Opens a window (or runs headless), registers the
// scenes, optionally plays an automation script, and runs the frame loop.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Log files of this many runs are kept (this one's included).
constexpr int kKeptLogs = 3;

std::string sceneList(const rc::Runtime& rt) {
    std::string list;
    for (const std::string& name : rt.sceneNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

#ifdef RC_HAVE_STORAGE
// Checks the data folder once, up front, and starts the log file in it. A folder that cannot be used
// is reported here; the game then runs on without saving and logs to standard error alone.
void startDataFolder() {
    const std::string problem = rc::storage::dataFolderProblem();
    const std::string folder = rc::storage::dataFolder().string();
    if (!problem.empty()) {
        std::fprintf(stderr, "railcore: cannot use the data folder %s: %s; the game runs without saving\n",
                     folder.c_str(), problem.c_str());
        return;
    }
    const std::string logs = folder + "/logs";
    if (::mkdir(logs.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "railcore: cannot create the log folder %s: %s; logging to standard error only\n",
                     logs.c_str(), std::strerror(errno));
        return;
    }
    char started[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr) std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S %z", &local);
    const std::string header = std::string("RailCore ") + RC_VERSION + " log, started " + started;
    const std::string path = logs + "/railcore.log";
    std::string error;
    if (!rc::Log::openFile(path, header, kKeptLogs, &error))
        std::fprintf(stderr, "railcore: cannot write the log file %s: %s; logging to standard error only\n",
                     path.c_str(), error.c_str());
}
#endif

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
        std::fprintf(stderr, "railcore: %s\n%s", error.c_str(), rc::usageText().c_str());
        return 2;
    }
    const rc::Options& options = *parsed;
    if (options.help) {
        std::printf("RailCore %s\n%s", RC_VERSION, rc::usageText().c_str());
        return 0;
    }
    if (options.headless) setenv("ALSOFT_DRIVERS", "null", 0);

    // Standard output is the script's and the user's; the log goes to its file, and to standard
    // error only as far as a player needs to see it.
    rc::Log::setEchoLevel(options.verbose ? rc::LogLevel::Info : rc::LogLevel::Warning);
#ifdef RC_HAVE_STORAGE
    if (!options.dataDir.empty()) rc::storage::setDataFolder(options.dataDir);
    startDataFolder();
#endif
    if (options.seed) rc::Random::seed(*options.seed);

    rc::Runtime rt;
    const auto services = rc::content::startServices(rt);
    rc::content::registerScenes(rt);
    if (!options.scene.empty() && !rt.hasScene(options.scene)) {
        std::fprintf(stderr, "railcore: unknown scene '%s' (known: %s)\n", options.scene.c_str(), sceneList(rt).c_str());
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
        // The window shell registers the real one; without a window the step says why it cannot run.
        rc::Automation::registerAction("screenshot", [](const rc::Automation::Args&) {
            return rc::Automation::Result::fail("screenshot needs a window (run without --headless)");
        });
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
        rc::Log::write(rc::LogLevel::Info, "script failed: " + script->failure());
        return 1;
    }
    rc::Log::info("exit code " + std::to_string(code));
    return code;
}
