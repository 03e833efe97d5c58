// The player preferences: typed values that outlive the app, and files that are damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "StorageTestSupport.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"

namespace rc::storage {
namespace {

using namespace test;

// Exercises the static Prefs calls against a real file in the fixture's temporary folder. Tests
// change values through the setters or plant raw text with writeFile, then call Prefs::load to
// replace the values in memory with what the file holds. Since Prefs keeps one set of values for
// the whole process, SetUp loads again before each test body. LogCapture supplies the warnings
// where a load or a write is expected to fail.
class PrefsTest : public DataFolderTest {
protected:
    // The base set-up comes first, so the load starts from this test's folder and drops values
    // left by an earlier test.
    void SetUp() override {
        DataFolderTest::SetUp();
        Prefs::load();
    }
    std::filesystem::path file() const { return temp.path() / Prefs::kFileName; }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load. Binary mode keeps "\n" as one byte on every platform.
    void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    // The placeholder text makes a comparison fail readably when the file cannot be read.
    std::string fileText() const {
        const auto bytes = readFile(file());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<no file>");
    }
};

TEST_F(PrefsTest, AbsentKeysGiveTheirDefaultsAndNoFileIsWritten) {
    EXPECT_EQ(Prefs::getInt(PrefKey::setRotateCtrl), 0);
    EXPECT_EQ(Prefs::getInt(PrefKey::optInvertY), 0);
    EXPECT_EQ(Prefs::getInt(PrefKey::lvl), 0);
    EXPECT_EQ(Prefs::getInt(PrefKey::lvlMap), 0);
    EXPECT_EQ(Prefs::getInt(PrefKey::optDrawD, 1), 1);
    EXPECT_EQ(Prefs::getString(PrefKey::lastVersion), "");
    EXPECT_FALSE(Prefs::hasKey(PrefKey::optPhisycsQ));
    // Asking for values must not create the file; the setters do that.
    EXPECT_FALSE(fileExists(file()));
}

TEST_F(PrefsTest, EveryChangeIsOnDiskAtOnceAndReadsBackExactly) {
    // Mixes the characters a line-based key=value format could trip over: quotes, a newline, a
    // tab, '=', '#', a backslash, multi-byte UTF-8 and control bytes.
    const std::string awkward = "1.0 \"beta\"\n\tline=2 #3 \\x \xe8\xb2\xa8\xe7\x89\xa9 \x01\x7f";
    const std::string awkwardKey = "odd key = #\\\n";
    ASSERT_TRUE(Prefs::setInt(PrefKey::setRotateCtrl, 1));
    ASSERT_TRUE(Prefs::setInt(PrefKey::lvl, std::numeric_limits<std::int32_t>::min()));
    ASSERT_TRUE(Prefs::setInt(PrefKey::lvlMap, std::numeric_limits<std::int32_t>::max()));
    ASSERT_TRUE(Prefs::setString(PrefKey::lastVersion, awkward));
    // An empty string is still a stored value, which is why hasKey must find this key after the
    // reload.
    ASSERT_TRUE(Prefs::setString(awkwardKey, ""));
    ASSERT_TRUE(Prefs::setInt(PrefKey::optDrawD, -1));
    ASSERT_TRUE(Prefs::deleteKey(PrefKey::optDrawD));
    // A key changes type when set with the other type; reading it as the old type gives the default.
    ASSERT_TRUE(Prefs::setInt(PrefKey::optInvertY, 1));
    ASSERT_TRUE(Prefs::setString(PrefKey::optInvertY, "1"));

    // Taken before the reload. Six keys remain, as optDrawD was deleted and optInvertY replaced in
    // place, so the seven newlines counted below leave one line that is not an entry.
    const std::string onDisk = fileText();
    ASSERT_TRUE(Prefs::load());  // what another start of the app would see
    EXPECT_EQ(Prefs::getInt(PrefKey::setRotateCtrl), 1);
    EXPECT_EQ(Prefs::getInt(PrefKey::lvl), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Prefs::getInt(PrefKey::lvlMap), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Prefs::getString(PrefKey::lastVersion), awkward);
    EXPECT_TRUE(Prefs::hasKey(awkwardKey));
    EXPECT_FALSE(Prefs::hasKey(PrefKey::optDrawD));
    // The default 7 differs from the integer 1 stored earlier, so a leftover integer would show.
    EXPECT_EQ(Prefs::getInt(PrefKey::optInvertY, 7), 7);
    EXPECT_EQ(Prefs::getString(PrefKey::optInvertY), "1");
    // One entry per line: nothing in a value can start a line of its own.
    EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), '\n'), 7) << onDisk;
    ASSERT_TRUE(Prefs::save());
    EXPECT_EQ(fileText(), onDisk);
}

TEST_F(PrefsTest, FollowsTheDataFolderWhenItChanges) {
    ASSERT_TRUE(Prefs::setInt(PrefKey::lvl, 4));
    TempFolder other;
    setDataFolder(other.path());
    // There is no load call here: the getter itself has to notice the new folder, where lvl is
    // absent.
    EXPECT_EQ(Prefs::getInt(PrefKey::lvl), 0);
    ASSERT_TRUE(Prefs::setInt(PrefKey::lvl, 9));
    setDataFolder(temp.path());
    // Reading 4 again shows that the 9 went to the other folder's file.
    EXPECT_EQ(Prefs::getInt(PrefKey::lvl), 4);
}

TEST_F(PrefsTest, DamagedFilesAreReportedAndReplacedByTheDefaults) {
    struct Case {
        const char* what;
        // A std::string with an explicit length, because the garbage case begins with a zero byte
        // that would end a C string.
        std::string text;
        const char* problem;
    };
    // Each file starts with a good line, "setRotateCtrl=i:1"; the numbers count it.
    const Case cases[] = {
        {"no equals sign", "lvl=i:3\nlvlMap\n", "line 3: no '=' after the key"},
        {"unknown type", "lvl=f:3\n", "line 2: value is neither i:<integer> nor s:<text>"},
        {"integer out of range", "lvl=i:2147483648\n", "line 2: bad 32-bit integer"},
        {"integer with junk", "lvl=i:12abc\n", "line 2: bad 32-bit integer"},
        {"empty integer", "# c\n\nlvl=i:\n", "line 4: bad 32-bit integer"},
        {"bad escape", "lastVersion=s:a\\qb\n", "line 2: unknown escape \\q"},
        {"bad hex escape", "lastVersion=s:\\x4\n", "line 2: bad \\x escape"},
        {"backslash at the end", "lastVersion=s:abc\\\n", "line 2: backslash at the end of the line"},
        {"binary garbage", std::string("\x00\xff\xfe=\x01", 5), "line 2: value is neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("setRotateCtrl=i:1\n" + c.text);
        // Created anew per case and just before the load, so the single line expected below
        // belongs to this file alone.
        LogCapture log;
        EXPECT_FALSE(Prefs::load());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find(std::string(Prefs::kFileName) + " line "), std::string::npos)
            << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.problem), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("using the defaults"), std::string::npos);
        EXPECT_EQ(Prefs::getInt(PrefKey::setRotateCtrl), 0);  // nothing of a damaged file is used
        // The next change writes a good file over the damaged one.
        ASSERT_TRUE(Prefs::setInt(PrefKey::optInvertY, 1));
        EXPECT_TRUE(Prefs::load());
        EXPECT_EQ(Prefs::getInt(PrefKey::optInvertY), 1);
        EXPECT_FALSE(Prefs::hasKey(PrefKey::setRotateCtrl));
    }
}

TEST_F(PrefsTest, AnUnreadableFileGivesTheDefaultsAndFailedWritesAreReported) {
    std::filesystem::create_directory(file());  // something that is not a file stands in its place
    LogCapture log;
    EXPECT_FALSE(Prefs::load());
    EXPECT_TRUE(log.contains("not a regular file"));
    EXPECT_EQ(Prefs::getInt(PrefKey::setRotateCtrl), 0);
    EXPECT_FALSE(Prefs::setInt(PrefKey::setRotateCtrl, 1));
    EXPECT_TRUE(log.contains("prefs: cannot save"));
    // The failed write returned false, yet the new value replaces the default in memory.
    EXPECT_EQ(Prefs::getInt(PrefKey::setRotateCtrl), 1);  // kept for this run of the app
}

}  // namespace
}  // namespace rc::storage
