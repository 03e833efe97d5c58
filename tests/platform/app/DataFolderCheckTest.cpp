// The check the app makes of its data folder at start: a folder it cannot use is named with the reason.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/DataFolder.h"

using namespace rc::storage;

namespace {

// Gives each test a new temporary folder holding one plain file, and sets the global data folder
// back afterwards.
class DataFolderCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "rc-datafolder-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        temp = pattern;
        std::ofstream(temp / "a-file") << "not a folder";
    }
    void TearDown() override {
        setDataFolder({});
        std::error_code ignored;
        // Gives the owner full rights again so that the removal can succeed. Errors are ignored
        // because only one test creates this folder.
        std::filesystem::permissions(temp / "locked", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(temp, ignored);
    }
    std::filesystem::path temp;
};

TEST_F(DataFolderCheck, NamesWhyAFolderCannotBeUsed) {
    struct Case {
        const char* folder;
        const char* problem;
    };
    const Case cases[] = {
        {"fresh/deeper", ""},  // created
        {"a-file", "it is a file"},
        {"a-file/inside", "cannot create it: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        setDataFolder(temp / c.folder);
        // An empty text means the folder can be used. Asking also creates missing folders, parents
        // included, as the last check confirms.
        EXPECT_EQ(dataFolderProblem(), c.problem);
        EXPECT_EQ(dataFolder(), temp / c.folder) << "the folder is still named, so that it can be reported";
    }
    EXPECT_TRUE(std::filesystem::is_directory(temp / "fresh" / "deeper"));
}

TEST_F(DataFolderCheck, AReadOnlyFolderIsReportedAndSoIsOneThatCannotBeCreatedInIt) {
    // Mode 0500 lets the owner list and enter the folder but not write to it.
    ASSERT_EQ(::mkdir((temp / "locked").c_str(), 0500), 0);
    // Root can write whatever the mode says, so the test would prove nothing.
    if (::access((temp / "locked").c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not apply to this user (root)";
    setDataFolder(temp / "locked");
    EXPECT_EQ(dataFolderProblem(), "it is read-only");
    setDataFolder(temp / "locked" / "railcore");
    EXPECT_EQ(dataFolderProblem(), "cannot create it: Permission denied");
    // The earlier failure must not be remembered for the new folder.
    setDataFolder(temp);
    EXPECT_EQ(dataFolderProblem(), "") << "a change of folder checks again";
}

}  // namespace
