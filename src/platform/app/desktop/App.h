#pragma once
// Application services the game reaches without knowing the platform: the version string, the
// frame rate and vertical sync the shell should keep, opening a web page in the system browser.
#include <functional>
#include <string>
#include <vector>

namespace rc {

class App {
public:
    // The build's version ("0.1.0").
    static const std::string& version();
    // False: this is the game as players run it, never the authoring environment.
    static bool isEditor() { return false; }

    // Frames per second the desktop shell aims for (<= 0: as fast as it can). Default 30.
    static void setTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();
    // Vertical sync: 0 off (default), 1 every screen refresh.
    static void setVSyncCount(int count);
    static int vSyncCount();

    // Opens an http or https address in the system browser (xdg-open, started directly, never
    // through a shell). Anything else (files, other schemes, control characters) is refused with a
    // log line and false, so an address from outside cannot open local files or pass options.
    static bool openUrl(const std::string& url);
    // Whether openUrl would accept the address.
    static bool isOpenableUrl(const std::string& url);

    // Replaces the program start used by openUrl (tests); it receives the full argument vector and
    // returns whether the program started. An empty function restores the real launcher.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void setLauncher(Launcher launcher);
};

}  // namespace rc
