/*
 * Checks which addresses are handed to the desktop's opener, how they are passed on, and the frame
 * rate defaults. One test swaps in a launcher that merely records its arguments; another keeps the
 * built-in one and puts a fake xdg-open on the search path. Launcher and PATH are process-wide
 * state, so each test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/app/desktop/App.h"

using namespace rc;

namespace {

// Resets the launcher even when an ASSERT leaves the test early; otherwise the stored lambda would
// refer to locals that are gone.
struct LauncherGuard {
    ~LauncherGuard() { App::setLauncher({}); }
};

}  // namespace

TEST(App, VersionIsTheBuildsVersion) { EXPECT_EQ(App::version(), RC_VERSION); }

TEST(App, OnlyWebAddressesReachTheBrowser) {
    LauncherGuard guard;
    std::vector<std::vector<std::string>> launched;
    App::setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com/a?b=1&c=$(rm${IFS}-rf${IFS}~)", true},  // odd but harmless: no shell ever sees it
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.com/\n--version", false},
        {"https://example.com/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the checks below see the launches of this address alone.
        launched.clear();
        EXPECT_EQ(App::openUrl(c.url), c.opens) << c.url;
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
}

// The real launcher starts the program directly: shell syntax in the address stays literal text.
TEST(App, RealLauncherPassesTheAddressAsOneArgumentWithoutAShell) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "rc_fake_xdg";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path record = dir / "args.txt", marker = dir / "pwned";
    {
        std::ofstream script(dir / "xdg-open");
        // The fake program writes its argument count and first argument, each on its own line.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string savedPath = oldPath ? oldPath : "";
    // The folder replaces the whole path, so a real xdg-open elsewhere cannot be picked up.
    setenv("PATH", dir.c_str(), 1);
    const std::string url = "https://example.com/?q=$(touch${IFS}" + marker.string() + ")&x=`id`;ls";
    const bool opened = App::openUrl(url);
    // The launcher does not wait for the browser: give the detached program a moment.
    for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The record file exists as soon as the script opens it, which can be before its text is
    // written.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(opened);
    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    // A count of 1 shows that the address was not split, and the second line that nothing in it
    // was expanded.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    // No xdg-open on the path: reported, not pretended.
    std::filesystem::remove(dir / "xdg-open");
    EXPECT_FALSE(App::openUrl("https://example.com/"));
    setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::remove_all(dir);
}

TEST(App, FrameRateDefaultsToThirtyWithVSyncOff) {
    EXPECT_EQ(App::targetFrameRate(), 30);
    EXPECT_EQ(App::vSyncCount(), 0);
    // A negative count is clamped to 0.
    App::setVSyncCount(-3);
    EXPECT_EQ(App::vSyncCount(), 0);
}
