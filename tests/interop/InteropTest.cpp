// The save files against .NET's own BinaryFormatter (Mono): what the game writes .NET reads to the
// same values and writes back byte for byte, and the other way round. The C# side is compiled with
// mcs when the tests start; without Mono the tests are skipped with a message.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "interop/SampleScenes.h"
#include "platform/storage/Files.h"
#include "platform/storage/nrbf/SaveDump.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace rc::storage {
namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;  // standard output
};

// Runs a shell command line whose words the tests built from their own temporary paths.
Outcome run(const std::string& command) {
    Outcome result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quote(const std::filesystem::path& path) { return "'" + path.native() + "'"; }

class DotNetInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (run("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1").status != 0) {
            skipReason() = "mono or mcs not found: install mono-runtime and mono-mcs to run the BinaryFormatter "
                           "interop tests";
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "rc-interop-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            skipReason() = "no temporary folder";
            return;
        }
        folder() = pattern;
        const std::filesystem::path sources = RC_INTEROP_SOURCE_DIR;
        const Outcome built = run("mcs -nologo -warnaserror+ -target:library -out:" + quote(folder() / "RailCore.dll") +
                              " " + quote(sources / "SaveRecords.cs") + " 2>&1 && mcs -nologo -warnaserror+ -r:" +
                              quote(folder() / "RailCore.dll") + " -out:" + quote(folder() / "saveinterop.exe") + " " +
                              quote(sources / "SaveInterop.cs") + " 2>&1");
        buildLog() = built.status == 0 ? "" : "mcs failed: " + built.out;
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
    }

    void SetUp() override {
        if (!skipReason().empty()) GTEST_SKIP() << skipReason();
        ASSERT_TRUE(buildLog().empty()) << buildLog();
    }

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

    static Outcome dotnet(const std::string& arguments) {
        return run("mono " + quote(folder() / "saveinterop.exe") + " " + arguments + " 2>&1");
    }

    static std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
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
        const std::vector<std::uint8_t> bytes = writeSceneSave(scene);
        ASSERT_TRUE(writeFileAtomic(path, bytes));
        const Outcome read = dotnet("read " + quote(path));
        ASSERT_EQ(read.status, 0) << read.out;
        EXPECT_EQ(read.out, dumpSceneSave(scene));
        ASSERT_EQ(dotnet("roundtrip " + quote(path) + " " + quote(folder() / "back.dat")).status, 0);
        EXPECT_EQ(bytesOf(folder() / "back.dat"), bytes);
    }

    const std::filesystem::path player = folder() / "plrData.dat";
    ASSERT_TRUE(writePlayerSaveFile(player, {10, 0}));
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
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(dumpSceneSave(*read.value), dotnet("read " + quote(path)).out);
        EXPECT_EQ(writeSceneSave(*read.value), bytes);
        if (std::string_view(kind) == "shared" || std::string_view(kind) == "typical") {
            // The box cars' names: one string object in "shared", three equal ones in "typical".
            const auto& trains = *read.value->sTrains;
            const bool shared = (*trains[0]->savedT)[1]->name == (*trains[1]->savedT)[0]->name;
            EXPECT_EQ(shared, std::string_view(kind) == "shared");
        }
    }
    const std::filesystem::path player = folder() / "player.dat";
    ASSERT_EQ(dotnet("write player " + quote(player)).status, 0);
    EXPECT_EQ(readPlayerSaveFile(player).value, (PlayerSave{10, 0}));
    EXPECT_EQ(bytesOf(player), writePlayerSave({10, 0}));
}

TEST_F(DotNetInterop, RailcoreSaveDumpsAndRewritesLikeBinaryFormatterAndRefusesWhatItCannotRead) {
    const std::string tool = quote(RC_SAVE_TOOL);
    const std::filesystem::path scene = folder() / "sceneSV.dat";
    const std::filesystem::path player = folder() / "plrData.dat";
    ASSERT_EQ(dotnet("write large " + quote(scene)).status, 0);
    ASSERT_EQ(dotnet("write player " + quote(player)).status, 0);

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
    const Outcome wrongRoot = run(tool + " dump " + quote(player));
    EXPECT_EQ(wrongRoot.status, 1);
    EXPECT_EQ(wrongRoot.out, "error: offset 1: the root object 1 is DATA+PlayerSave, expected save+SavedData\n");
    EXPECT_EQ(run(tool + " roundtrip " + quote(folder() / "cut.dat") + " " + quote(folder() / "out.dat")).status, 1);
    EXPECT_FALSE(fileExists(folder() / "out.dat"));
    EXPECT_EQ(run(tool + " frobnicate 2>/dev/null").status, 2);
}

}  // namespace
}  // namespace rc::storage
