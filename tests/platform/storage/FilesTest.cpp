// The data folder and atomic file replacement, including writers killed part-way through a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <ctime>

#include "StorageTestSupport.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace rc::storage {
namespace {

using namespace test;

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The value is copied, because the text getenv points to may not survive the change made
        // below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Stays empty when the variable was not set at all, which is not the same as set to an empty
    // string.
    std::optional<std::string> old_;
};

// The chosen data folder is global to the process. An empty path clears the choice before and
// after each test, so that a lookup follows the environment again.
class DataFolderDefaults : public ::testing::Test {
protected:
    void SetUp() override { setDataFolder({}); }
    void TearDown() override { setDataFolder({}); }
    TempFolder temp;
};

TEST_F(DataFolderDefaults, FollowsXdgDataHomeThenHomeAndIsCreatedPrivateOnFirstUse) {
    const std::filesystem::path xdg = temp.path() / "xdg";
    const std::filesystem::path home = temp.path() / "home";
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
        setDataFolder({});
        EXPECT_EQ(dataFolder(), xdg / "railcore");
        // Nothing in the test makes this folder, so finding it shows that the lookup above created
        // it.
        struct stat info {};
        ASSERT_EQ(::stat((xdg / "railcore").c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // Unset, empty and relative values must all fall back to the folder under HOME, because the
    // XDG rules only accept absolute paths.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(xdgValue ? xdgValue : "(unset)");
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdgValue);
        setDataFolder({});
        EXPECT_EQ(dataFolder(), home / ".local" / "share" / "railcore");
        EXPECT_TRUE(std::filesystem::is_directory(home / ".local" / "share" / "railcore"));
    }
}

TEST_F(DataFolderDefaults, OverrideWinsUntilClearedAndRelativeOverridesAreAnchoredNow) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", (temp.path() / "xdg").c_str());
    setDataFolder(temp.path() / "chosen" / "deeper");
    EXPECT_EQ(dataFolder(), temp.path() / "chosen" / "deeper");
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "chosen" / "deeper"));
    EXPECT_EQ(dataPath("sceneSV.dat"), temp.path() / "chosen" / "deeper" / "sceneSV.dat");

    const std::filesystem::path before = std::filesystem::current_path();
    // The relative override is tied to the working directory of the moment it is set, so going
    // back before the lookup must not move it. The directory belongs to the whole process and is
    // therefore restored at once.
    std::filesystem::current_path(temp.path());
    setDataFolder("rel");
    std::filesystem::current_path(before);
    EXPECT_EQ(dataFolder(), temp.path() / "rel");

    setDataFolder({});
    EXPECT_EQ(dataFolder(), temp.path() / "xdg" / "railcore");
}

TEST_F(DataFolderDefaults, PathsOnlyForPlainFileNames) {
    setDataFolder(temp.path());
    EXPECT_EQ(dataPath("plrData.dat"), temp.path() / "plrData.dat");
    // A name with a slash, a dot name or an empty one gives an empty path and a log message.
    for (const char* bad : {"", ".", "..", "../escape.dat", "sub/file.dat", "/etc/passwd"}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        EXPECT_TRUE(dataPath(bad).empty());
        EXPECT_TRUE(log.contains("is not a plain file name"));
    }
    std::string error;
    // A refused name arrives here as an empty path, so the write must fail and not reach the
    // parent folder.
    EXPECT_FALSE(writeFileAtomic(dataPath("../escape.dat"), {}, &error));
    EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path() / "escape.dat"));
}

// Each byte depends on its place, so that a cut, shifted or mixed file differs from the whole one.
// Seed 1 gives 1, 8, 15 and so on. The i / 251 term breaks the pattern, which would otherwise
// repeat every 256 bytes.
std::vector<std::uint8_t> filled(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

// The names in a folder, to show that no temporary file is left behind.
std::vector<std::string> listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directories are read in no fixed order, so sort before comparing with a list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, CreatesAndReplacesWholeFilesLeavingNothingElse) {
    TempFolder temp;
    const std::filesystem::path path = temp.path() / "sceneSV.dat";
    // Covers an empty file and a large one, and ends with a short one after the large one to show
    // that no old tail remains.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{300000}, std::size_t{17}}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = filled(size, static_cast<std::uint8_t>(size));
        std::string error;
        ASSERT_TRUE(writeFileAtomic(path, bytes, &error)) << error;
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(listing(temp.path()), std::vector<std::string>{"sceneSV.dat"});
    }
    EXPECT_TRUE(fileExists(path));
    EXPECT_TRUE(deleteFile(path));
    EXPECT_FALSE(fileExists(path));
    std::string error;
    // Deleting a file that is not there is an error, not a quiet success.
    EXPECT_FALSE(deleteFile(path, &error));
    EXPECT_NE(error.find("no file"), std::string::npos);
}

TEST(AtomicWrite, FailuresReportTheReasonAndKeepTheOldFile) {
    TempFolder temp;
    const std::vector<std::uint8_t> old = filled(100, 1);
    // A folder standing where the file should go: the rename fails after the data was written.
    const std::filesystem::path blocked = temp.path() / "blocked";
    std::filesystem::create_directory(blocked);
    std::filesystem::path inside = blocked / "keep.dat";
    ASSERT_TRUE(writeFileAtomic(inside, old));

    std::string error;
    EXPECT_FALSE(writeFileAtomic(blocked, filled(10, 2), &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    // The temporary written before the failed rename must be gone as well.
    EXPECT_EQ(listing(temp.path()), std::vector<std::string>{"blocked"});
    EXPECT_EQ(readFile(inside), old);

    // The writer does not make missing parent folders, so this already fails when the temporary is
    // to be created.
    EXPECT_FALSE(writeFileAtomic(temp.path() / "missing" / "x.dat", old, &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    EXPECT_FALSE(readFile(temp.path() / "nothing.dat", &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(readFile(blocked, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// What a killed writer may leave: the previous content or the complete new one, never anything else.
enum class Found { Old, New, Torn };

// A missing or unreadable file equals neither content, so it counts as Torn just like a mixed or
// shortened one.
Found inspect(const std::filesystem::path& path, const std::vector<std::uint8_t>& old,
              const std::vector<std::uint8_t>& next) {
    const auto bytes = readFile(path);
    if (bytes == old) return Found::Old;
    if (bytes == next) return Found::New;
    return Found::Torn;
}

// Set by the parent before it forks, so that the child finds the value in its copy of the memory.
int killedStep = -1;

// SIGKILL cannot be caught: no destructor or cleanup code gets to run, as with a real kill.
void killAtStep(int step) {
    if (step == killedStep) ::kill(::getpid(), SIGKILL);
}

// Runs `work` in a child process; true when the child was killed by SIGKILL, false when it finished.
template <class Work>
bool runChild(Work work) {
    // The child works on a copy of the memory, so a hook it installs does not reach the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child must leave through _exit, which skips exit handlers and does not flush output
        // copied from the parent a second time.
        work();
        ::_exit(0);
    }
    // Waiting also reaps the child. Anything but SIGKILL or a clean exit with 0 fails the test.
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
}

TEST(AtomicWrite, WriterKilledAtEveryStepLeavesTheOldFileOrTheCompleteNewOne) {
    TempFolder temp;
    const std::filesystem::path path = temp.path() / "sceneSV.dat";
    const std::vector<std::uint8_t> old = filled(150000, 3);
    const std::vector<std::uint8_t> next = filled(400000, 9);  // several write calls
    ASSERT_TRUE(writeFileAtomic(path, old));

    int oldSeen = 0, newSeen = 0;
    bool finished = false;
    // Each round kills the writer one step later, until a child gets through all its steps
    // unharmed. The limit of 100 ends the loop if that never happens.
    for (int step = 0; step < 100 && !finished; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        // A late kill in the previous round may have left the new content, so the old one is put
        // back first.
        ASSERT_TRUE(writeFileAtomic(path, old));
        killedStep = step;
        finished = !runChild([&] {
            testing::setAtomicWriteStepHook(killAtStep);
            writeFileAtomic(path, next);
        });
        const Found found = inspect(path, old, next);
        ASSERT_NE(found, Found::Torn);
        (found == Found::Old ? oldSeen : newSeen) += 1;
        // Once a kill left the new file, every later one must too.
        if (newSeen > 0) {
            EXPECT_EQ(found, Found::New);
        }
        // Removes what the killed child left, so that each round starts with the target alone.
        for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
            if (entry.path() != path) std::filesystem::remove(entry.path());
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(oldSeen, 4);  // create, write calls, flush, close all happen before the rename
    // The last round counts here too, since its child finishes and leaves the new file.
    EXPECT_GE(newSeen, 1);
}

TEST(AtomicWrite, WriterKilledAtRandomMomentsNeverLeavesATornSave) {
    TempFolder temp;
    const std::filesystem::path path = temp.path() / "sceneSV.dat";
    const std::vector<std::uint8_t> a = filled(600000, 5);
    const std::vector<std::uint8_t> b = filled(450000, 6);
    ASSERT_TRUE(writeFileAtomic(path, a));
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never ends by itself. It starts with b, as a is already in place, and then
            // alternates, so either content may be the last complete one.
            for (int i = 0;; ++i) writeFileAtomic(path, i % 2 == 0 ? b : a);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_NE(inspect(path, a, b), Found::Torn) << "round " << round;
    }
}

// ---- leftovers of killed writers, and writers at work beside each other

// Installs a step hook for the life of the object.
class ScopedStepHook {
public:
    explicit ScopedStepHook(testing::AtomicWriteStepHook hook) { testing::setAtomicWriteStepHook(hook); }
    // The hook is global; clearing it here keeps it from later tests even when an assertion leaves
    // the test early.
    ~ScopedStepHook() { testing::setAtomicWriteStepHook(nullptr); }
    // A copy would clear the hook at its own end while the first object still needs it.
    ScopedStepHook(const ScopedStepHook&) = delete;
    ScopedStepHook& operator=(const ScopedStepHook&) = delete;
};

// Follows the writer's naming pattern: target sceneSV.dat, pid 42 and serial 3 give
// .sceneSV.dat.tmp.42.3.
std::string temporaryName(const std::string& target, long pid, unsigned serial) {
    return "." + target + ".tmp." + std::to_string(pid) + "." + std::to_string(serial);
}

// A file of a few bytes, its times `age` seconds in the past.
void plant(const std::filesystem::path& path, std::time_t age = 0) {
    // The unnamed stream closes at the end of this statement, so no later write disturbs the times
    // set below.
    std::ofstream(path) << "partial";
    ASSERT_TRUE(fileExists(path));
    if (age > 0) {
        const struct timeval times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
    }
}

// A pid that no process has: a child's, once it has exited and been reaped.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    // Until it is waited for, an exited child is a zombie and its pid still exists.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

TEST(AtomicWrite, SavesAfterAKilledWriteSucceedAndSweepItsTemporaryAway) {
    TempFolder temp;
    const std::filesystem::path path = temp.path() / "sceneSV.dat";
    const std::vector<std::uint8_t> old = filled(150000, 3);
    const std::vector<std::uint8_t> next = filled(400000, 9);
    int leftovers = 0;
    // Step 0 comes before the temporary is created and would leave nothing to sweep, so the loop
    // starts at 1.
    for (int step = 1; step < 100; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        ASSERT_TRUE(writeFileAtomic(path, old));
        killedStep = step;
        const bool killed = runChild([&] {
            testing::setAtomicWriteStepHook(killAtStep);
            writeFileAtomic(path, next);
        });
        // Once the new content is in place the rename is done and no temporary remains, so later
        // steps have nothing to show.
        if (!killed || inspect(path, old, next) == Found::New) break;
        // Counted before the next write, because that write is the one that must sweep the
        // leftover away.
        leftovers += listing(temp.path()).size() > 1 ? 1 : 0;
        std::string error;
        ASSERT_TRUE(writeFileAtomic(path, next, &error)) << error;
        EXPECT_EQ(readFile(path), next);
        EXPECT_EQ(listing(temp.path()), std::vector<std::string>{"sceneSV.dat"});
    }
    EXPECT_GE(leftovers, 4);  // the writer was caught with its temporary on disk after every step
}

// The name of this process's temporary while a write is at work, seen from step 1 (after the create).
std::filesystem::path watchedFolder;
std::string seenTemporary;

void recordTemporaryAtStep(int step) {
    // The temporary is gone again when the write returns, so its name can only be learned from
    // inside the hook.
    if (step != 1) return;
    for (const std::string& name : listing(watchedFolder))
        if (name.rfind(".sceneSV.dat.tmp.", 0) == 0) seenTemporary = name;
}

TEST(AtomicWrite, LeftoversOfAnEarlierProcessWithTheSamePidNeitherBlockNorStay) {
    // A game restarted in a container gets the same pid again, and its writes the same names.
    TempFolder temp;
    const std::filesystem::path path = temp.path() / "sceneSV.dat";
    watchedFolder = temp.path();
    {
        const ScopedStepHook hook(recordTemporaryAtStep);
        ASSERT_TRUE(writeFileAtomic(path, filled(100, 1)));
    }
    const std::string ours = ".sceneSV.dat.tmp." + std::to_string(::getpid()) + ".";
    ASSERT_EQ(seenTemporary.rfind(ours, 0), 0u) << seenTemporary;
    // The number after the pid is the serial of the write just done.
    const auto serial = static_cast<unsigned>(std::stoul(seenTemporary.substr(ours.size())));
    // Occupies the names the next writes would take: after serial 7 these are 8 to 47. The write
    // below must succeed all the same and clear them, although their pid is that of a living
    // process, this one.
    for (unsigned k = 1; k <= 40; ++k) plant(temp.path() / temporaryName("sceneSV.dat", ::getpid(), serial + k));

    std::string error;
    ASSERT_TRUE(writeFileAtomic(path, filled(200, 2), &error)) << error;
    EXPECT_EQ(readFile(path), filled(200, 2));
    EXPECT_EQ(listing(temp.path()), std::vector<std::string>{"sceneSV.dat"});
}

TEST(AtomicWrite, SweepTakesOnlyTheTargetsTemporariesThatNoLiveWriterOwns) {
    TempFolder temp;
    const std::filesystem::path path = temp.path() / "sceneSV.dat";
    // One pid belongs to no process; the other, the parent of this test, stands for a live writer.
    const pid_t dead = deadPid();
    const pid_t alive = ::getppid();
    const std::string dotDead = std::to_string(dead);
    // A file is swept if its name fits the target's pattern exactly and its pid is dead or its age
    // is past a limit. At 11 minutes a live pid no longer protects it, at 9 it still does. A
    // missing serial, trailing characters, a negative or non-numeric pid or a missing leading dot
    // all mean hands off.
    struct Entry {
        std::string name;
        std::time_t age;  // seconds
        bool swept;
    };
    const Entry entries[] = {
        {temporaryName("sceneSV.dat", dead, 0), 0, true},
        {temporaryName("sceneSV.dat", dead, 4000000000u), 0, true},
        {temporaryName("sceneSV.dat", alive, 3), 0, false},       // perhaps at work right now
        {temporaryName("sceneSV.dat", alive, 4), 11 * 60, true},  // no save takes this long
        {temporaryName("sceneSV.dat", alive, 5), 9 * 60, false},
        {temporaryName("plrData.dat", dead, 0), 0, false},  // another file's
        {temporaryName("plrData.dat", alive, 0), 3600, false},
        {".sceneSV.dat.tmp." + dotDead, 0, false},
        {".sceneSV.dat.tmp." + dotDead + ".1x", 0, false},
        {".sceneSV.dat.tmp.-" + dotDead + ".1", 0, false},
        {".sceneSV.dat.tmp.x.1", 0, false},
        {"sceneSV.dat.tmp." + dotDead + ".0", 0, false},
        {"notes.txt", 3600, false},
    };
    for (const Entry& entry : entries) plant(temp.path() / entry.name, entry.age);
    // This folder has a fitting name and a dead pid, yet it must stay, since the sweep takes only
    // files.
    std::filesystem::create_directory(temp.path() / temporaryName("sceneSV.dat", dead, 1));

    ASSERT_TRUE(writeFileAtomic(path, filled(10, 1)));
    std::vector<std::string> expected{"sceneSV.dat", temporaryName("sceneSV.dat", dead, 1)};
    for (const Entry& entry : entries)
        if (!entry.swept) expected.push_back(entry.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(temp.path()), expected);
}

// A writer held after it created its temporary (step 1) until the test lets it go on; only the
// thread that sets `holdThisThread` is held.
int readyPipe[2] = {-1, -1};
// The held writer waits here for one byte from the test. Pipes work between threads as well as
// across a fork, so one hook serves both kinds of writer.
int goPipe[2] = {-1, -1};
// When both writers are threads they share the hook, and the quick one must pass through it
// without stopping.
thread_local bool holdThisThread = false;

void holdAtStep(int step) {
    if (step != 1 || !holdThisThread) return;
    const char ready = 'r';
    char go = 0;
    // Sent after the create, so whoever reads this byte knows that the temporary is on disk.
    EXPECT_EQ(::write(readyPipe[1], &ready, 1), 1);
    EXPECT_EQ(::read(goPipe[0], &go, 1), 1);
}

TEST(AtomicWrite, TwoWritersOfOneFileAtOnceEachLeaveTheirWholeFileAndTheSweepSparesTheLiveOne) {
    const std::vector<std::uint8_t> held = filled(300000, 7);
    const std::vector<std::uint8_t> quick = filled(200000, 8);
    for (const bool sameProcess : {false, true}) {
        SCOPED_TRACE(sameProcess ? "the other writer is a thread of this process" : "the other writer is a process");
        TempFolder temp;
        const std::filesystem::path path = temp.path() / "sceneSV.dat";
        // Pipes and hook must be in place before the writer starts, because a child only inherits
        // what exists at the fork.
        ASSERT_EQ(::pipe(readyPipe), 0);
        ASSERT_EQ(::pipe(goPipe), 0);
        const ScopedStepHook hook(holdAtStep);
        bool heldWriterSucceeded = false;
        const auto heldWrite = [&] {
            holdThisThread = true;
            heldWriterSucceeded = writeFileAtomic(path, held);
        };
        pid_t child = -1;
        std::thread thread;
        if (sameProcess) {
            thread = std::thread(heldWrite);
        } else {
            child = ::fork();
            if (child == 0) {
                // The flag set in the child's memory does not reach the parent, so the result
                // travels back as the exit status.
                heldWrite();
                ::_exit(heldWriterSucceeded ? 0 : 1);
            }
        }
        char ready = 0;
        // Blocks until the other writer is held, which makes sure that the write below falls in
        // the middle of the held one.
        ASSERT_EQ(::read(readyPipe[0], &ready, 1), 1);

        std::string error;
        EXPECT_TRUE(writeFileAtomic(path, quick, &error)) << error;
        EXPECT_EQ(readFile(path), quick);
        EXPECT_EQ(listing(temp.path()).size(), 2u);  // the held writer's temporary is still there

        const char go = 'g';
        ASSERT_EQ(::write(goPipe[1], &go, 1), 1);
        if (sameProcess) {
            thread.join();
        } else {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            heldWriterSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        EXPECT_TRUE(heldWriterSucceeded);
        // The held writer renames last, so its content replaces the quick one's, whole as well.
        EXPECT_EQ(readFile(path), held);
        EXPECT_EQ(listing(temp.path()), std::vector<std::string>{"sceneSV.dat"});
        // Each round opens new pipes, so both ends of the old ones are closed here.
        for (int* fds : {readyPipe, goPipe}) {
            ::close(fds[0]);
            ::close(fds[1]);
        }
    }
}

TEST(SaveFiles, RoundTripThroughTheDiskAndRefuseUnreadableFiles) {
    TempFolder temp;
    const std::filesystem::path path = temp.path() / kSceneSaveFileName;
    SavedData data;
    data.unitBudget = 80;
    data.plrPosY = 1.5f;
    std::string error;
    ASSERT_TRUE(writeSceneSaveFile(path, data, &error)) << error;
    const ReadResult<SavedData> back = readSceneSaveFile(path);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(*back.value, data);

    ASSERT_TRUE(writePlayerSaveFile(temp.path() / kPlayerSaveFileName, {10, 0}));
    // The outer parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(readPlayerSaveFile(temp.path() / kPlayerSaveFileName).value, (PlayerSave{10, 0}));

    const ReadResult<SavedData> missing = readSceneSaveFile(temp.path() / "none.dat");
    EXPECT_FALSE(missing);
    // Searching backwards from position 0 only matches at the start, so this checks the beginning
    // of the message and leaves the rest open.
    EXPECT_EQ(missing.error.rfind("offset 0: cannot open", 0), 0u) << missing.error;
    // The player's file exists and is well formed but holds another kind of data, so reading it as
    // a scene must fail.
    EXPECT_FALSE(readSceneSaveFile(temp.path() / kPlayerSaveFileName));
}

}  // namespace
}  // namespace rc::storage
