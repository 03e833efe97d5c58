// Freight and custom missions on real rolling stock: the finish check once the last car given a
// destination stands in its yard, what a crash does to it, and the custom-mission statistics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../train/DrivingFixture.h"
#include "content/freight/FreightDevices.h"
#include "game/lvlControl.h"
#include "game/save.h"
#include "platform/audio/AudioListener.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Text.h"
#include "train/devices/destAgent.h"

using namespace rc;
using namespace rc::content;

namespace {

struct MissionFixture : test::DrivingFixture {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("rc_mission_" + std::to_string(::getpid()) + "_" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    lvlControl* level = nullptr;

    MissionFixture() {
        graded = false;
        std::filesystem::create_directories(folder);
        storage::setDataFolder(folder);
        Node::create("GameManagers")->addComponent<save>();
    }
    ~MissionFixture() override {
        AudioListener::setPause(false);
        storage::setDataFolder({});
        std::filesystem::remove_all(folder);
    }
    // The level control with its panels (hidden) for a level of type `type`.
    void startLevel(int type) {
        gp->lvlType = type;
        Node* root = Node::create("lvlControl");
        level = root->addComponent<lvlControl>();
        for (Ref<Node>* panel : {&level->pnlFinish, &level->btnCustomMission, &level->pnlCustomMission,
                                 &level->btnCompleteCustomMission}) {
            Node* n = Node::create("panel", root);
            n->setActive(false);
            *panel = n;
        }
        level->txtStats = Node::create("txtStats", root)->addComponent<Text>();
        rt.runFrames(1);
    }
    // A consist of `n` box cars, the first centred at z, each given destination `yard`.
    TrainPtr cars(int n, float z, int yard) {
        std::vector<const char*> names(static_cast<std::size_t>(n), stock::kBoxCar);
        TrainPtr t = place(names, 0.f, z);
        // The set-up runs before the cars first meet a yard's volume.
        for (const auto& u : t->units) {
            EXPECT_TRUE(u->DA);
            if (u->DA) u->DA->setUp(yard);
        }
        settle();
        return t;
    }
    bool saveFileThere() const { return std::filesystem::exists(folder / save::kFileName); }
    void writeSaveFile() const { std::ofstream(folder / save::kFileName) << "x"; }
};

}  // namespace

TEST_F(MissionFixture, FreightMissionFinishesOnceTheLastCarRollsIntoItsYard) {
    startLevel(lvlControl::kFreightMission);
    writeSaveFile();
    buildFreightYard("yard", Vec3(0.f, 0.f, 40.f), 2, 60.f);
    TrainPtr inside = cars(1, 40.f, 2);
    TrainPtr late = cars(1, -60.f, 2);
    run(1.0);
    EXPECT_EQ(level->spawnedCars, 2);
    EXPECT_EQ(level->yardLoads, -1) << "the car standing in its yard counts, the other is still to come";
    run(11.0);  // the first check, at 10 s, finds a car missing
    EXPECT_FALSE(level->finished);
    EXPECT_FALSE(level->pnlFinish->activeSelf());
    EXPECT_TRUE(saveFileThere());

    int guard = 0;
    while (level->yardLoads < 0 && guard++ < 2000) {
        push(late, math::forward, 4.f);
        rt.runFrames(1, Runtime::kFixedStep);
    }
    ASSERT_EQ(level->yardLoads, 0) << "the late car never reached its yard";
    run(6.5);  // the next check
    EXPECT_TRUE(level->finished);
    EXPECT_TRUE(level->pnlFinish->activeSelf());
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FALSE(saveFileThere()) << "a finished mission leaves no game to continue";
    EXPECT_EQ(rt.timeScale(), 0.0);
    destroyNow(&level->node());  // leaving the level
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(rt.timeScale(), 1.0);
}

// A saved game always opens as a freight mission; one with no car given a destination has nothing
// to finish, and must not lose its save file ten seconds in.
TEST_F(MissionFixture, NoFinishAfterACrashWithNothingGivenADestinationOrOutsideFreightMissions) {
    struct Case {
        const char* what;
        int type;
        bool crashed;
        int delivered;  // cars given a destination, all in their yards
    };
    for (const Case& c : {Case{"crashed", lvlControl::kFreightMission, true, 1},
                          Case{"no car given a destination", lvlControl::kFreightMission, false, 0},
                          Case{"free play", 0, false, 1}, Case{"custom mission", lvlControl::kCustomMission, false, 1}}) {
        startLevel(c.type);
        writeSaveFile();
        gp->crashed = c.crashed;
        level->spawnedCars = c.delivered;
        level->yardLoads = 0;
        run(17.0);
        EXPECT_FALSE(level->finished) << c.what;
        EXPECT_TRUE(saveFileThere()) << c.what;
        EXPECT_EQ(rt.timeScale(), 1.0) << c.what;
        EXPECT_EQ(level->btnCustomMission->activeSelf(), c.type == lvlControl::kCustomMission) << c.what;
        destroyNow(&level->node());
    }
}

TEST_F(MissionFixture, CustomMissionStatisticsCountSpawnedDeliveredAndUndelivered) {
    startLevel(lvlControl::kCustomMission);
    // Four cars for yard 1, whose volume covers only the front half of the first.
    buildFreightYard("yard", Vec3(0.f, 0.f, 4.f), 1, 5.f);
    cars(4, 0.f, 1);
    run(0.5);
    level->openCustomMissionPanel();
    EXPECT_EQ(level->txtStats->text, "Spawned freight cars: 4\nDelivered freight cars: 1\nUndelivered freight cars: 3");
    EXPECT_TRUE(level->pnlCustomMission->activeSelf());
    EXPECT_FALSE(level->btnCompleteCustomMission->activeSelf()) << "three cars are still to deliver";

    struct Case {
        int yardLoads, spawned;
        bool complete;
    };
    for (const Case& c : {Case{0, 4, true}, Case{0, 0, false}, Case{-1, 4, false}}) {
        level->yardLoads = c.yardLoads;
        level->spawnedCars = c.spawned;
        level->openCustomMissionPanel();
        EXPECT_EQ(level->btnCompleteCustomMission->activeSelf(), c.complete) << c.yardLoads << " / " << c.spawned;
    }
}
