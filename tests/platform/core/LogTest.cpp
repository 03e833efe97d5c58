// The log file: what it holds, how earlier runs' files are kept, and what reaches standard error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Log.h"

using namespace rc;

namespace {

// Gives each test its own temporary folder and puts the Log's shared state back afterwards, so
// that neither an open file nor an echo level leaks into the next test.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "rc-log-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer, and folder can be set only after it succeeds.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        Log::closeFile();
        Log::setEchoLevel(LogLevel::Info);
        // With an error_code, remove_all reports a file system failure instead of throwing, and a
        // folder left behind does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Returns the whole file, or an empty string if it cannot be opened.
    std::string read(const std::string& name) const {
        std::ifstream in(folder / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
};

TEST_F(LogFileTest, EachRunStartsAFileWithItsHeaderAndOnlyTheLastThreeRunsAreKept) {
    const std::string path = (folder / "railcore.log").string();
    for (int run = 1; run <= 4; ++run) {
        std::string error;
        // Each opening moves the older files up by one number. With a limit of 3, the fourth run
        // pushes run 1 out and leaves runs 4, 3 and 2.
        ASSERT_TRUE(Log::openFile(path, "run " + std::to_string(run), 3, &error)) << error;
        EXPECT_EQ(Log::filePath(), path);
        LogCapture capture;  // a capture silences standard error, never the file
        Log::info("line " + std::to_string(run));
        Log::warning("careful");
        Log::error("broken");
        Log::closeFile();
        // The capture began after openFile, so it counts the three log calls and not the header.
        EXPECT_EQ(capture.lines().size(), 3u);
    }
    Log::info("after closing: in no file");
    EXPECT_EQ(read("railcore.log"), "run 4\nline 4\nwarning: careful\nerror: broken\n");
    EXPECT_EQ(read("railcore.1.log"), "run 3\nline 3\nwarning: careful\nerror: broken\n");
    EXPECT_EQ(read("railcore.2.log"), "run 2\nline 2\nwarning: careful\nerror: broken\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "railcore.3.log"));
    // Only the owner may read and write the file; group and others get no access.
    EXPECT_EQ(std::filesystem::status(folder / "railcore.log").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LogFileTest, LinesBelowTheEchoLevelGoToTheFileButNotToStandardError) {
    std::string error;
    ASSERT_TRUE(Log::openFile((folder / "game.log").string(), "header", 2, &error)) << error;
    // No LogCapture is used here, since it would silence the standard error this test reads.
    Log::setEchoLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    Log::info("saveScene");
    Log::warning("no display");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(echoed, "warning: no display\n");
    // The file is still open, so each line must have reached it without waiting for closeFile.
    EXPECT_EQ(read("game.log"), "header\nsaveScene\nwarning: no display\n");
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedIsReportedAndLinesStillReachCaptures) {
    std::string error;
    // The folder "missing" does not exist, and openFile must fail instead of creating it.
    EXPECT_FALSE(Log::openFile((folder / "missing" / "railcore.log").string(), "header", 3, &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(Log::filePath(), "");
    LogCapture capture;
    Log::info("loadScene");
    EXPECT_EQ(capture.count("loadScene"), 1);
}

}  // namespace
