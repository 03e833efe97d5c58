// The first level's main line is there whatever the level type, and only the route level adds its
// signals and scripts; free play adds its AI train.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "content/level/LevelData.h"
#include "content/rollingstock/RollingStock.h"
#include "content/route/MainLine.h"
#include "game/DATA.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Terrain.h"
#include "scenario/ScenarioScript.h"
#include "scenario/aiTrainDriver.h"
#include "train/gpControl.h"

using namespace rc;

namespace {

// A node of this name anywhere in the scene, active or not.
bool exists(const Runtime& rt, std::string_view name) {
    for (const auto& root : rt.roots()) {
        if (root->destroyed()) continue;
        if (root->name() == name || root->findDeep(name)) return true;
    }
    return false;
}

struct MainLine : ::testing::Test {
    Runtime rt;
    MainLine() {
        Random::seed(7);
        Log::setQuiet(true);
        content::registerScenes(rt);
    }
    ~MainLine() override { Log::setQuiet(false); }

    void open(const char* scene, int levelType) {
        DATA* data = DATA::create();
        data->lvlType = levelType;
        rt.loadSceneNow(scene);
        rt.runFrames(3);
    }
};

TEST_F(MainLine, EveryLevelTypeAndTheSavedGameHaveTheLineWithTheRouteOnlyInTypeTwo) {
    struct Case {
        const char* scene;
        int levelType;
    };
    for (const Case c : {Case{"P2_0", 0}, Case{"P2_0", 1}, Case{"P2_0", 2}, Case{"P2_0", 10}, Case{"M3", 1}}) {
        SCOPED_TRACE(std::string(c.scene) + " type " + std::to_string(c.levelType));
        open(c.scene, c.levelType);
        for (const char* name : {content::kMainLineName, content::kMainLineAiName, content::kMainLineSidingName,
                                 content::kMidPlatformName, content::kEndPlatformName, content::kStartStationName})
            EXPECT_TRUE(exists(rt, name)) << name;
        // The corridor is flat at the plain's height all along the line, hills or not beside it.
        Node* terrainNode = rt.findNode("Terrain");
        ASSERT_TRUE(terrainNode);
        const Terrain* terrain = terrainNode->getComponent<Terrain>();
        ASSERT_TRUE(terrain);
        const float plain = terrain->sampleHeight(Vec3(0.f, 0.f, -150.f));
        float worst = 0.f;
        for (float z = content::kMainLineStartZ; z <= content::kMainLineEndZ; z += 50.f)
            for (float x : {content::kMainLineSidingX - 5.f, content::kMainLineX, content::kMainLineAiX + 5.f})
                worst = std::max(worst, std::abs(terrain->sampleHeight(Vec3(x, 0.f, z)) - plain));
        EXPECT_LT(worst, 0.05f);
        const bool route = c.levelType == 2;
        for (const char* name : {"routeControl", "signalUI", "tcScenario", "tcs_Siding1", "tcs_Fork1",
                                 "tcs_StopAtStation", "tcs_End1", "tsc_SelectUnits", "hold_plr_Sgn_1"})
            EXPECT_EQ(exists(rt, name), route) << name;
        EXPECT_EQ(exists(rt, "simpleTraffic1"), c.levelType == 0 && std::string(c.scene) == "P2_0");
        ASSERT_TRUE(gpControl::oo);
        EXPECT_EQ(gpControl::oo->lvlType, c.levelType);
    }
}

TEST_F(MainLine, TheRouteStartsThePlayerAtTheStartStation) {
    open("P2_0", 2);
    rt.runFrames(10);
    Node* character = rt.findNode("character");
    ASSERT_TRUE(character);
    EXPECT_NEAR(character->position().x, content::kMainLineX, 10.f);
    EXPECT_NEAR(character->position().z, content::kStartStationZ, 30.f);
}

TEST(LevelStuff, TheLevelDataNamesTheRouteForLevelTypeTwoAndRefusesABadEntry) {
    std::string error;
    const auto level = content::readLevelData(content::levelFolder() + "/P2_0.json", &error);
    ASSERT_TRUE(level) << error;
    bool route = false;
    for (const auto& stuff : level->levelStuff) route = route || (stuff.levelType == 2 && stuff.content == "route");
    EXPECT_TRUE(route);
    EXPECT_FALSE(content::parseLevelData(R"({"levelStuff": [{"levelType": 2.5, "content": "route"}]})", "t.json", &error));
    EXPECT_NE(error.find("$.levelStuff[0].levelType"), std::string::npos) << error;
    EXPECT_FALSE(content::parseLevelData(R"({"levelStuff": [{"levelType": 2}]})", "t.json", &error));
    EXPECT_NE(error.find("$.levelStuff[0]"), std::string::npos) << error;
}

}  // namespace

namespace {

// Speeds (m/s) once a second of an AI consist spawned on the AI line with `target`, over `seconds`.
std::vector<float> aiRun(Runtime& rt, const char* engine, float target, int seconds) {
    Node* spawner = content::buildAiSpawner("testAiSpawner", content::kMainLineAiX, -1880.f, engine);
    ScenarioScript::activateSpawner(spawner);
    rt.runFrames(3);
    aiTrainDriver* driver = ScenarioScript::findAIDriver();
    if (!driver) return {};
    driver->targetSpeed = target;
    std::vector<float> speeds;
    for (int s = 0; s < seconds; ++s) {
        rt.runFrames(30);
        const RigidBody* body = driver->node().getComponent<RigidBody>();
        speeds.push_back(body ? glm::length(body->velocity()) : -1.f);
    }
    return speeds;
}

}  // namespace

// The driver's coarse schedule still brings a real consist (road diesel and box car, the route's
// AI trains) to its target: within 5 % once there, and it stays within 5 %.
TEST_F(MainLine, AnAiTrainReachesItsTargetSpeedWithinFivePercentAndHoldsIt) {
    open("P2_0", 0);
    // 225 s at this speed take the train within braking distance of the line's end, where the
    // level would brake it: the guard stays out of this run.
    Node* guard = rt.findNode("lineEndGuard");
    ASSERT_TRUE(guard);
    rt.destroy(guard);
    constexpr float kTarget = 20.f;
    const std::vector<float> v = aiRun(rt, content::stock::kDieselRoad, kTarget, 225);
    ASSERT_EQ(v.size(), 225u) << "no AI driver joined the spawned consist";
    const auto reached = std::find_if(v.begin(), v.end(), [](float s) { return std::abs(s - kTarget) <= 0.05f * kTarget; });
    ASSERT_NE(reached, v.end()) << "top speed " << *std::max_element(v.begin(), v.end());
    EXPECT_LT(reached - v.begin(), 200) << "reached its target only after " << (reached - v.begin()) << " s";
    for (auto it = reached; it != v.end(); ++it)
        EXPECT_NEAR(*it, kTarget, 0.05f * kTarget) << "at " << (it - v.begin()) << " s";
}
