#include "platform/app/desktop/App.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

#include "platform/core/Log.h"

#ifndef RC_VERSION
#define RC_VERSION "0.0.0"
#endif

namespace rc {
namespace {

int frameRate = 30;
int vsync = 0;

App::Launcher& launcherSlot() {
    static App::Launcher launcher;
    return launcher;
}

// fork + exec with a second fork, so the browser is never our child and leaves no zombie.
bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec: a successful exec closes the write end, a failed one writes a byte first.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeFds[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(args[0], args.data());
            // Tell the parent the program could not start.
            const char failed = 1;
            [[maybe_unused]] auto n = write(pipeFds[1], &failed, 1);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(pipeFds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // End of file once the grandchild has exec'd (or died); a byte means exec failed.
    char failed = 0;
    const ssize_t got = read(pipeFds[0], &failed, 1);
    close(pipeFds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got <= 0;
}

}  // namespace

const std::string& App::version() {
    static const std::string v = RC_VERSION;
    return v;
}

void App::setTargetFrameRate(int fps) { frameRate = fps; }
int App::targetFrameRate() { return frameRate; }
void App::setVSyncCount(int count) { vsync = count < 0 ? 0 : count; }
int App::vSyncCount() { return vsync; }

bool App::isOpenableUrl(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
    if (!http && !https) return false;
    if (url.size() <= (https ? 8u : 7u) || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (std::iscntrl(c) || c == ' ') return false;
    return true;
}

bool App::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::warning("not opening '" + url + "': only http:// and https:// addresses without spaces open in the browser");
        return false;
    }
    const std::vector<std::string> argv = {"xdg-open", url};
    const bool ok = launcherSlot() ? launcherSlot()(argv) : spawnDetached(argv);
    if (!ok) Log::warning("could not start xdg-open for '" + url + "'");
    return ok;
}

void App::setLauncher(Launcher launcher) { launcherSlot() = std::move(launcher); }

}  // namespace rc
