// The save files against .NET's own BinaryFormatter (Mono): what the game writes .NET reads to the
// same values and writes back byte for byte, and the other way round. The C# side is compiled with
// mcs when the tests start; without Mono the tests are skipped with a message, or fail with it when
// RC_REQUIRE_INTEROP=1 is set.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "interop/SampleScenes.h"
#include "platform/storage/Files.h"
#include "platform/storage/nrbf/SaveDump.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace rc::storage {
namespace {

// Runs shell commands and compares what they print and write with what the game's own save code
// gives. The suite setup compiles the C# program once into a temporary folder, which all tests of
// the fixture share through static state. Each test then puts save files there, runs the program,
// the save tool or the game on them through run(), and checks exit status, text dumps and raw
// bytes. Some file names, such as back.dat, are used again and again, so a test must produce its
// file successfully before it compares it.
struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;  // standard output
};

// Runs a shell command line whose words the tests built from their own temporary paths.
Outcome run(const std::string& command) {
    // The status starts at -1, so a pipe that cannot be opened reads as a failed command with no
    // output.
    Outcome result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[65536];
    // Reads to the end of the stream before pclose, so the command can finish writing. Appending
    // by count rather than as a C string keeps zero bytes in the output.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, got);
    const int status = ::pclose(pipe);
    // WEXITSTATUS means something only when WIFEXITED holds. The status is that of the shell,
    // which passes on the status of the last command it ran.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep spaces and dollar signs in a path from being read by the shell. This relies
// on the path having no single quote of its own, which would end the quoting early.
std::string quote(const std::filesystem::path& path) { return "'" + path.native() + "'"; }

// The build happens once for the suite and its result is kept as text: a reason to skip, or a
// compiler log. SetUp turns that text into a skip or a failure for each test.
class DotNetInterop : public ::testing::Test {
protected:
    // Only records what went wrong and returns; SetUp chooses later between skipping and failing.
    static void SetUpTestSuite() {
        // Both tools are needed, mcs to compile and mono to run, and the && gives a nonzero status
        // when either is absent.
        if (run("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1").status != 0) {
            skipReason() = "mono or mcs not found: install mono-runtime and mono-mcs to run the BinaryFormatter "
                           "interop tests";
            return;
        }
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and afterwards it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "rc-interop-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            skipReason() = "no temporary folder";
            return;
        }
        // Set only once the folder exists; until then it stays empty, and TearDownTestSuite takes
        // that as nothing to remove.
        folder() = pattern;
        const std::filesystem::path sources = RC_INTEROP_SOURCE_DIR;
        // The library comes first because the program is linked against it, and && stops at the
        // first failure. The library's name matters: the streams carry the text "RailCore,
        // Version=", which later tests look for. Both commands send their errors to standard
        // output so that they end up in the log.
        const Outcome built = run("mcs -nologo -warnaserror+ -target:library -out:" + quote(folder() / "RailCore.dll") +
                              " " + quote(sources / "SaveRecords.cs") + " 2>&1 && mcs -nologo -warnaserror+ -r:" +
                              quote(folder() / "RailCore.dll") + " -out:" + quote(folder() / "saveinterop.exe") + " " +
                              quote(sources / "SaveInterop.cs") + " 2>&1");
        // An empty log stands for success. The "mcs failed: " prefix keeps the log from being
        // empty even when the compiler fails without printing a word.
        buildLog() = built.status == 0 ? "" : "mcs failed: " + built.out;
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, so leftovers in the folder do not disturb the test result.
        if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
    }

    void SetUp() override {
        // A developer without Mono may skip; a check run (RC_REQUIRE_INTEROP=1) must not pass unseen.
        if (!skipReason().empty()) {
            // FAIL returns from SetUp, so the skip below is reached only when interop is not
            // required. The skip reason is tested before the build log because the log is also
            // empty when no build was tried.
            if (interopRequired()) FAIL() << skipReason();
            GTEST_SKIP() << skipReason();
        }
        ASSERT_TRUE(buildLog().empty()) << buildLog();
    }

    static bool interopRequired() {
        const char* required = std::getenv("RC_REQUIRE_INTEROP");
        // Only the exact value "1" counts; unset, empty or "true" leaves the tests skippable.
        return required != nullptr && std::string_view(required) == "1";
    }

    // GoogleTest makes a new fixture object for each test, so state that outlives one test is held
    // in function-local statics. This and the next two accessors return references so that the
    // suite setup can assign through them.
    static std::string& skipReason() {
        static std::string reason;
        return reason;
    }
    static std::string& buildLog() {
        static std::string log;
        return log;
    }
    static std::filesystem::path& folder() {
        static std::filesystem::path path;
        return path;
    }

    // Standard error is merged into the output, so exception texts can be searched there. It also
    // means that a stray warning breaks the tests that compare the output exactly.
    static Outcome dotnet(const std::string& arguments) {
        return run("mono " + quote(folder() / "saveinterop.exe") + " " + arguments + " 2>&1");
    }

    static std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
        // A file that cannot be read becomes an empty vector, which then fails the comparison with
        // the expected bytes instead of ending the test on an empty value.
        return readFile(path).value_or(std::vector<std::uint8_t>{});
    }
};

TEST_F(DotNetInterop, BinaryFormatterReadsTheGamesFilesAndWritesThemBackByteForByte) {
    const std::pair<const char*, SavedData> scenes[] = {
        {"empty", SavedData{}},
        {"typical", samples::typicalScene()},
        {"nulls", samples::nullScene()},
        {"large", samples::largeScene()},
        {"edge values and long names", samples::edgeScene()},
    };
    for (const auto& [what, scene] : scenes) {
        SCOPED_TRACE(what);
        const std::filesystem::path path = folder() / "cpp.dat";
        // These bytes are kept as the reference for the file that comes back from the round trip.
        const std::vector<std::uint8_t> bytes = writeSceneSave(scene);
        ASSERT_TRUE(writeFileAtomic(path, bytes));
        const Outcome read = dotnet("read " + quote(path));
        ASSERT_EQ(read.status, 0) << read.out;
        // Both sides print the same text form, so one string comparison covers all the values in
        // the dump.
        EXPECT_EQ(read.out, dumpSceneSave(scene));
        // This has to be an ASSERT: back.dat is reused for each scene, and after a failed run the
        // next line would compare the previous scene's file.
        ASSERT_EQ(dotnet("roundtrip " + quote(path) + " " + quote(folder() / "back.dat")).status, 0);
        EXPECT_EQ(bytesOf(folder() / "back.dat"), bytes);
    }

    const std::filesystem::path player = folder() / "plrData.dat";
    ASSERT_TRUE(writePlayerSaveFile(player, {10, 0}));
    // The player record has another root class than the scene, so the reader is told which one to
    // expect.
    const Outcome read = dotnet("read --as player " + quote(player));
    EXPECT_EQ(read.out, "root = DATA+PlayerSave\ncp = 10\nxp = 0\n");
    ASSERT_EQ(dotnet("roundtrip " + quote(player) + " " + quote(folder() / "back.dat")).status, 0);
    EXPECT_EQ(bytesOf(folder() / "back.dat"), bytesOf(player));
}

TEST_F(DotNetInterop, GameReadsBinaryFormattersFilesToTheSameValuesAndTheSameBytes) {
    for (const char* kind : {"empty", "typical", "shared", "nulls", "large", "unicode"}) {
        SCOPED_TRACE(kind);
        const std::filesystem::path path = folder() / (std::string(kind) + ".dat");
        ASSERT_EQ(dotnet(std::string("write ") + kind + " " + quote(path)).status, 0);
        const std::vector<std::uint8_t> bytes = bytesOf(path);
        const ReadResult<SavedData> read = readSceneSave(bytes);
        // Stops here on a refused file, since the lines below dereference the value.
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(dumpSceneSave(*read.value), dotnet("read " + quote(path)).out);
        EXPECT_EQ(writeSceneSave(*read.value), bytes);
        if (std::string_view(kind) == "shared" || std::string_view(kind) == "typical") {
            // The box cars' names: one string object in "shared", three equal ones in "typical".
            const auto& trains = *read.value->sTrains;
            // This compares the string objects, not their text: the names in "typical" are equal,
            // yet the result must be false there. The cars compared are the second unit of the
            // first train and the first unit of the second.
            const bool shared = (*trains[0]->savedT)[1]->name == (*trains[1]->savedT)[0]->name;
            EXPECT_EQ(shared, std::string_view(kind) == "shared");
        }
    }
    const std::filesystem::path player = folder() / "player.dat";
    ASSERT_EQ(dotnet("write player " + quote(player)).status, 0);
    EXPECT_EQ(readPlayerSaveFile(player).value, (PlayerSave{10, 0}));
    EXPECT_EQ(bytesOf(player), writePlayerSave({10, 0}));
}

// The stream with the first occurrence of `from` replaced by `to`, which has the same length.
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::string_view from, std::string_view to,
                                  std::size_t* at = nullptr) {
    // Strings in the stream carry a length in front, so a replacement of another size would make
    // the rest unreadable for a different reason. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_EQ(from.size(), to.size());
    const auto found = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(found, bytes.end()) << "no '" << from << "' in the stream";
    // Without this return the copy below would write past the end of the vector.
    if (found == bytes.end()) return bytes;
    if (at != nullptr) *at = static_cast<std::size_t>(found - bytes.begin());
    std::copy(to.begin(), to.end(), found);
    return bytes;
}

TEST_F(DotNetInterop, BothRefuseAStringThatIsNotUtf8AndTheGameNamesTheBadByte) {
    const std::filesystem::path original = folder() / "typical.dat";
    ASSERT_EQ(dotnet("write typical " + quote(original)).status, 0);
    struct Case {
        const char* what;
        std::string_view name;  // in place of the first "GP38"
        std::size_t bad;        // index of the bad sequence in it
    };
    // Each name is four bytes long, like "GP38". In the last one, 0xe2 announces three bytes but
    // the string ends after two, so the bad sequence starts at index 2 and the error is expected
    // at offset at + 2.
    const Case cases[] = {
        {"stray 0xff", "GP3\xff", 3},
        {"encoded surrogate", "G\xed\xa0\x80", 1},
        {"overlong form", "G\xc0\xafP", 1},
        {"truncated sequence", "GP\xe2\x82", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t at = 0;
        const std::filesystem::path path = folder() / "bad-utf8.dat";
        // The original is read afresh for each case, so the patches do not pile up.
        ASSERT_TRUE(writeFileAtomic(path, patched(bytesOf(original), "GP38", c.name, &at)));
        const Outcome dotnetRead = dotnet("read " + quote(path));
        EXPECT_EQ(dotnetRead.status, 1);
        EXPECT_NE(dotnetRead.out.find("System.Text.DecoderFallbackException"), std::string::npos) << dotnetRead.out;
        const ReadResult<SavedData> read = readSceneSaveFile(path);
        ASSERT_FALSE(read);
        // The offset is that of the first byte of the bad sequence, not the start of the string.
        EXPECT_EQ(read.errorOffset, at + c.bad);
        // rfind with position 0 tests for a prefix only; the wording after it is left open.
        EXPECT_EQ(read.error.rfind("offset " + std::to_string(at + c.bad) + ": invalid UTF-8 in a string: ", 0), 0u)
            << read.error;
    }
}

TEST_F(DotNetInterop, BothReadALibraryNameInOtherCaseToTheSameValues) {
    const std::filesystem::path original = folder() / "typical.dat";
    ASSERT_EQ(dotnet("write typical " + quote(original)).status, 0);
    const std::string expected = dotnet("read " + quote(original)).out;
    for (const std::string_view name : {"railcore, Version=", "RAILCORE, Version=", "rAiLcOrE, version="}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder() / "library-case.dat";
        // The spellings have the same length as the original, so only letter case differs in the
        // patched file.
        ASSERT_TRUE(writeFileAtomic(path, patched(bytesOf(original), "RailCore, Version=", name)));
        const Outcome dotnetRead = dotnet("read " + quote(path));
        EXPECT_EQ(dotnetRead.status, 0) << dotnetRead.out;
        EXPECT_EQ(dotnetRead.out, expected);
        const ReadResult<SavedData> read = readSceneSaveFile(path);
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(dumpSceneSave(*read.value), expected);
    }
    // Another simple name is another assembly to both.
    const std::filesystem::path other = folder() / "other-library.dat";
    ASSERT_TRUE(writeFileAtomic(other, patched(bytesOf(original), "RailCore, Version=", "RailCorX, Version=")));
    EXPECT_EQ(dotnet("read " + quote(other)).status, 1);
    EXPECT_FALSE(readSceneSaveFile(other));
}

TEST_F(DotNetInterop, RailcoreSaveDumpsAndRewritesLikeBinaryFormatterAndRefusesWhatItCannotRead) {
    const std::string tool = quote(RC_SAVE_TOOL);
    const std::filesystem::path scene = folder() / "sceneSV.dat";
    const std::filesystem::path player = folder() / "plrData.dat";
    ASSERT_EQ(dotnet("write large " + quote(scene)).status, 0);
    ASSERT_EQ(dotnet("write player " + quote(player)).status, 0);

    // There is no 2>&1 on the tool's commands, so the dump, and further down the error lines, must
    // arrive on standard output.
    const Outcome dump = run(tool + " dump " + quote(scene));
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, dotnet("read " + quote(scene)).out);
    EXPECT_EQ(run(tool + " dump --as player " + quote(player)).out, dotnet("read --as player " + quote(player)).out);
    ASSERT_EQ(run(tool + " roundtrip " + quote(scene) + " " + quote(folder() / "again.dat")).status, 0);
    EXPECT_EQ(bytesOf(folder() / "again.dat"), bytesOf(scene));
    ASSERT_EQ(run(tool + " roundtrip --as player " + quote(player) + " " + quote(folder() / "again.dat")).status, 0);
    EXPECT_EQ(bytesOf(folder() / "again.dat"), bytesOf(player));

    // Cut inside the last piece: both readers refuse it; the tool names the offset.
    std::vector<std::uint8_t> cut = bytesOf(scene);
    cut.erase(cut.end() - 40, cut.end());
    ASSERT_TRUE(writeFileAtomic(folder() / "cut.dat", cut));
    const Outcome refused = run(tool + " dump " + quote(folder() / "cut.dat"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out.rfind("error: offset ", 0), 0u) << refused.out;
    EXPECT_EQ(dotnet("read " + quote(folder() / "cut.dat")).status, 1);
    // Without "--as player" the tool expects a scene, so an intact player file is refused for its
    // root class.
    const Outcome wrongRoot = run(tool + " dump " + quote(player));
    EXPECT_EQ(wrongRoot.status, 1);
    EXPECT_EQ(wrongRoot.out, "error: offset 1: the root object 1 is DATA+PlayerSave, expected save+SavedData\n");
    EXPECT_EQ(run(tool + " roundtrip " + quote(folder() / "cut.dat") + " " + quote(folder() / "out.dat")).status, 1);
    // A refused input must leave no output file behind. No other test writes out.dat, so a file
    // found here can only come from this command.
    EXPECT_FALSE(fileExists(folder() / "out.dat"));
    // A command the tool does not know gives status 2, apart from the 1 for a file it cannot read.
    EXPECT_EQ(run(tool + " frobnicate 2>/dev/null").status, 2);
}

}  // namespace
}  // namespace rc::storage

namespace rc::storage {
namespace {

// The scene save the game itself writes: a layout built in the first level by a script, saved by
// the game binary, read by BinaryFormatter to the values the game reads and written back by it
// byte for byte; the file BinaryFormatter writes loads into the game as the same layout.
TEST_F(DotNetInterop, BinaryFormatterReadsTheSaveTheGameWroteAndTheGameLoadsWhatItWrites) {
    const std::filesystem::path data = folder() / "game-data";
    const std::filesystem::path script = folder() / "save-scene.txt";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the game starts. The counts checked below follow from these steps, for example
    // two placeObject lines for two entries in sMO.
    std::ofstream(script) << "scene P2_0\nwait 30 frames\nnewLayout\nmode 1\nwait 30 frames\ngrow 1 1\nwait 40 frames\n"
                             "press btn_AngleUp\nwait 60 frames\ntemplate 1\ngrow 2 1\nwait 30 frames\nmode 0\nthrow 3\n"
                             "mode 1\nbuildTool 1\nrotateObject 30\nplaceObject 0 -60 -150\nplaceObject 5 -80 -60\n"
                             "mode 0\nplaceConsist 1 12 unit_Hopper\nwait 5s\nfreightLoad 1 0 0.4\nsaveScene\n"
                             "expect save.loadable == 1\nlayoutSnapshot write layout.txt\n";
    // The null driver lets OpenAL Soft run without a sound device. The later load run uses the
    // same seed.
    const Outcome game = run("ALSOFT_DRIVERS=null " + quote(RC_GAME_BINARY) + " --headless --seed 7 --data-dir " + quote(data) +
                             " --script " + quote(script) + " 2>&1");
    ASSERT_EQ(game.status, 0) << game.out;
    const std::filesystem::path saved = data / kSceneSaveFileName;
    const ReadResult<SavedData> ours = readSceneSaveFile(saved);
    ASSERT_TRUE(ours) << ours.error;
    EXPECT_EQ(ours.value->sTP->size(), 2u);
    EXPECT_EQ(ours.value->sTJ->size(), 1u);
    EXPECT_EQ(ours.value->sMO->size(), 2u);
    ASSERT_EQ(ours.value->sTrains->size(), 2u);
    // This is the 0.4 that the script's "freightLoad 1 0 0.4" set: train 1, unit 0.
    EXPECT_FLOAT_EQ((*(*ours.value->sTrains)[1]->savedT)[0]->load, 0.4f);
    const Outcome read = dotnet("read " + quote(saved));
    ASSERT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(read.out, dumpSceneSave(*ours.value));
    ASSERT_EQ(dotnet("roundtrip " + quote(saved) + " " + quote(folder() / "game-back.dat")).status, 0);
    EXPECT_EQ(bytesOf(folder() / "game-back.dat"), bytesOf(saved));

    // Quitting the game wrote the player record too.
    const Outcome player = dotnet("read --as player " + quote(data / kPlayerSaveFileName));
    ASSERT_EQ(player.status, 0) << player.out;
    EXPECT_EQ(player.out, "root = DATA+PlayerSave\ncp = 10\nxp = 0\n");

    // BinaryFormatter's file in a fresh data folder: the start panel's load gives the layout the
    // first run recorded (ends, points, scenery, the consists with the hopper's load and mass).
    const std::filesystem::path again = folder() / "mono-data";
    // copy_file does not create folders, so the new data folder has to exist first.
    std::filesystem::create_directories(again);
    std::filesystem::copy_file(folder() / "game-back.dat", again / kSceneSaveFileName);
    std::filesystem::copy_file(data / "layout.txt", again / "layout.txt");
    const std::filesystem::path load = folder() / "load-scene.txt";
    // The comparison with the first run is made inside the game by this script; the test learns
    // the result from the exit status alone.
    std::ofstream(load) << "scene P2_0\nwait 30 frames\nexpect save.loadable == 1\nloadScene\nexpect loading == 0\nwait 2 frames\n"
                           "expect unit.1.0.load == 0.400\nlayoutSnapshot check layout.txt\n";
    const Outcome loaded = run("ALSOFT_DRIVERS=null " + quote(RC_GAME_BINARY) + " --headless --seed 7 --data-dir " + quote(again) +
                               " --script " + quote(load) + " 2>&1");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
}

}  // namespace
}  // namespace rc::storage
