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
#include "editor/TrackSpawner.h"
#include "track/TrackElement.h"
#include "game/DATA.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Terrain.h"
#include "scenario/ScenarioScript.h"
#include "scenario/aiTrainDriver.h"
#include "train/devices/switchBox.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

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

// The siding's and the fork's points carry a consist (road diesel and box car) over them both
// ways, straight and diverging, on the rails: it comes out on the track the points were set for.
TEST_F(MainLine, AConsistRunsOverEachSetOfPointsBothWaysStraightAndDivergingWithoutDerailing) {
    using namespace content;
    struct Case {
        const char* what;
        const char* points;
        int route;        // 0 straight, 1 diverging
        float x, z;       // the front of the spawned consist
        bool south;       // running toward -z
        float untilZ;     // the front has passed this
        float expectX;    // ... and stands over this track (the main line, the siding; NAN: the branch)
    };
    // The branch leaves the fork's turnout 6.81 m west at 51.76 m, heading 15 degrees west.
    auto branchXAt = [](float z) { return kMainLineX - 6.81f - std::tan(15.f * math::kDegToRad) * (z - kForkPointsZ - 51.76f); };
    // A consist facing the fork from the branch stands wholly on it, its rear short of the buffer.
    const float onBranchZ = kForkPointsZ + 51.76f + 5.f;
    const Case cases[] = {
        {"south points, main line northwards", kSidingSouthPointsName, 0, kMainLineX, kSidingSouthPointsZ - 60.f, false, kSidingSouthPointsZ + 140.f, kMainLineX},
        {"south points, into the siding", kSidingSouthPointsName, 1, kMainLineX, kSidingSouthPointsZ - 60.f, false, kSidingSouthPointsZ + 140.f, kMainLineSidingX},
        {"south points, main line southwards", kSidingSouthPointsName, 0, kMainLineX, kSidingSouthPointsZ + 150.f, true, kSidingSouthPointsZ - 40.f, kMainLineX},
        {"south points, out of the siding", kSidingSouthPointsName, 1, kMainLineSidingX, kSidingSouthPointsZ + 150.f, true, kSidingSouthPointsZ - 40.f, kMainLineX},
        {"north points, main line southwards", kSidingNorthPointsName, 0, kMainLineX, kSidingNorthPointsZ + 60.f, true, kSidingNorthPointsZ - 140.f, kMainLineX},
        {"north points, into the siding", kSidingNorthPointsName, 1, kMainLineX, kSidingNorthPointsZ + 60.f, true, kSidingNorthPointsZ - 140.f, kMainLineSidingX},
        {"north points, main line northwards", kSidingNorthPointsName, 0, kMainLineX, kSidingNorthPointsZ - 150.f, false, kSidingNorthPointsZ + 40.f, kMainLineX},
        {"north points, out of the siding", kSidingNorthPointsName, 1, kMainLineSidingX, kSidingNorthPointsZ - 150.f, false, kSidingNorthPointsZ + 40.f, kMainLineX},
        {"fork, main line", kForkPointsName, 0, kMainLineX, kForkPointsZ - 60.f, false, kForkPointsZ + 95.f, kMainLineX},
        {"fork, onto the branch", kForkPointsName, 1, kMainLineX, kForkPointsZ - 60.f, false, kForkPointsZ + 51.76f + 38.6f, NAN},
        {"fork, main line southwards", kForkPointsName, 0, kMainLineX, kForkPointsZ + 120.f, true, kForkPointsZ - 40.f, kMainLineX},
        {"fork, off the branch", kForkPointsName, 1, branchXAt(onBranchZ), onBranchZ, true, kForkPointsZ - 40.f, kMainLineX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("P2_0", 0);
        switchBox* points = mainLinePoints(c.points);
        ASSERT_TRUE(points);
        ASSERT_EQ(points->pos, 0) << "the level's points stand for the main line";
        // They are the map's: the editor neither counts nor saves them.
        rt.runFrames(2);
        ASSERT_TRUE(TrackSpawner::instance);
        for (const Ref<TrackElement>& e : TrackSpawner::instance->trackElementList) EXPECT_FALSE(e && e->type == 1) << "a junction in the editor's list";
        if (c.route == 1) points->switchTrack();
        ASSERT_EQ(points->pos, c.route);
        Node* spawner = buildAiSpawner("testAiSpawner", c.x, c.z, stock::kDieselRoad, c.south);
        if (c.x != kMainLineX && c.x != kMainLineSidingX)  // on the branch: along its heading
            spawner->setRotation(math::angleAxis(c.south ? 165.f : -15.f, math::up));
        ScenarioScript::activateSpawner(spawner);
        rt.runFrames(3);
        aiTrainDriver* driver = ScenarioScript::findAIDriver();
        ASSERT_TRUE(driver);
        driver->targetSpeed = 8.f;
        const train* consist = driver->aiTrain.get();
        ASSERT_TRUE(consist);
        auto passed = [&] {
            const float z = driver->node().position().z;
            return c.south ? z < c.untilZ : z > c.untilZ;
        };
        for (int s = 0; s < 60 && !passed(); ++s) rt.runFrames(30);
        ASSERT_TRUE(passed()) << "the front stands at z " << driver->node().position().z;
        const Vec3 front = driver->node().position();
        EXPECT_NEAR(front.x, std::isnan(c.expectX) ? branchXAt(front.z) : c.expectX, 0.4f);
        for (const Ref<trainUnit>& u : consist->units) {
            ASSERT_TRUE(u);
            EXPECT_FALSE(u->derailed) << u->node().name();
            EXPECT_NEAR(u->node().position().y, 0.f, 1.f) << u->node().name();
        }
    }
}
