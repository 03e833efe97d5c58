// A save killed at any moment: twenty rounds of a process that saves a large layout over and over
// and is killed (SIGKILL) at a random moment. After each kill the file holds one whole layout that
// was saved, never a torn one, and the next start offers it and loads it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

#include "content/level/Level.h"
#include "editor/ObjectSpawner.h"
#include "game/LayoutEditor.h"
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/ui/Button.h"

using namespace rc;
using namespace rc::storage;

namespace {

constexpr int kRounds = 20;
constexpr int kPieces = 200;
constexpr int kUnits = 60;

// Save number `version` of a large layout: 200 pieces in a row of 30 m straights along the plain
// (every fifth with a joint pose), 60 units in ten consists on the map's siding, 30 objects. The
// version is stored in the track limit and in the pieces' grades, so a file that mixes two saves
// is told apart from either.
SavedData layout(int version) {
    SavedData d;
    d.tel = 400 + version;
    d.mol = 30;
    d.unitBudget = 60;
    const float grade = static_cast<float>(version % 7) * 0.01f;
    for (int i = 0; i < kPieces; ++i) {
        SavedTP tp;
        const float z = -150.f + 30.f * static_cast<float>(i % 20);
        const float x = 40.f * static_cast<float>(i / 20);
        const int poses = i % 5 == 4 ? 2 : 1;
        for (int p = 0; p < poses; ++p) {
            tp.posX->push_back(x);
            tp.posY->push_back(0.f);
            tp.posZ->push_back(z + 30.f * static_cast<float>(p));
            tp.rotX->push_back(0.f);
            tp.rotY->push_back(0.f);
            tp.rotZ->push_back(0.f);
            tp.rotW->push_back(1.f);
        }
        tp.radius = 200.f;
        tp.distanceBetweenPoints = 1.f;
        tp.pathDistance = 30.f;
        tp.grade = grade;
        d.sTP->push_back(tp);
    }
    for (int t = 0; t < kUnits / 6; ++t) {
        SavedTtrain consist;
        for (int u = 0; u < 6; ++u) {
            SavedTU unit;
            unit.name = makeSharedString(u == 0 ? "unit_DieselSwitcher" : "unit_FlatCar");
            unit.posX = -200.f - 30.f * static_cast<float>(t);
            unit.posZ = -100.f - 20.f * static_cast<float>(u);
            consist.savedT->push_back(unit);
        }
        d.sTrains->push_back(consist);
    }
    for (int i = 0; i < 30; ++i) {
        SavedMapObject mo;
        mo.id = i % 8;
        mo.posX = -300.f;
        mo.posZ = -300.f + 35.f * static_cast<float>(i);
        d.sMO->push_back(mo);
    }
    return d;
}

// The saving process: saves version after version until it is killed.
[[noreturn]] void saveForever(const std::filesystem::path& path, int firstVersion) {
    for (int version = firstVersion;; ++version) (void)writeSceneSaveFile(path, layout(version));
}

}  // namespace

TEST(SaveKilled, TheFileIsAlwaysOneWholeSaveAndTheNextStartLoadsIt) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("rc_save_kill." + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    setDataFolder(folder);
    const std::filesystem::path path = dataPath(save::kFileName);
    ASSERT_TRUE(writeSceneSaveFile(path, layout(0)));

    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> moment(0, 40000);  // microseconds before the kill
    int newest = 0;  // the highest version any process so far may have finished
    int renewed = 0;  // rounds whose process finished a save before it was killed
    for (int round = 1; round <= kRounds; ++round) {
        const int first = round * 100000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(path, first);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const ReadResult<SavedData> read = readSceneSaveFile(path);
        ASSERT_TRUE(read) << "round " << round << ": " << read.error;
        const int version = read.value->tel - 400;
        EXPECT_TRUE(version == newest || version >= first) << "round " << round << ": version " << version;
        EXPECT_TRUE(*read.value == layout(version)) << "round " << round << ": a torn mixture of saves";
        renewed += version != newest ? 1 : 0;
        newest = version;
    }
    EXPECT_GT(renewed, 0) << "no process finished a save: the kills came too early to test anything";

    // The next start offers the save and loads it.
    {
        Runtime rt;
        Random::seed(7);
        Log::setQuiet(true);
        content::registerLevels(rt);
        Input::reset();
        rt.loadSceneNow(content::kLevelScene);
        rt.runFrames(30);
        EXPECT_TRUE(_GM_Switch::instance->btn_LoadGame->interactable);
        _GM_Switch::instance->LoadSavedLevel();
        for (int i = 0; i < 20000 && save::oo->isLoading(); ++i) rt.runFrames(1);
        EXPECT_FALSE(save::oo->isLoading());
        EXPECT_EQ(save::oo->lastLoadFailure(), "");
        EXPECT_EQ(LayoutEditor::current()->TEL, 400 + newest);
        EXPECT_EQ(static_cast<int>(LayoutEditor::current()->trackElementList.size()), kPieces + 1);
        EXPECT_EQ(ObjectSpawner::instance->placedCount(), 30);
        Log::setQuiet(false);
    }
    setDataFolder({});
    std::filesystem::remove_all(folder);
}
