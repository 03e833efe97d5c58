#include "content/route/MainLine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builder/trainBuilderStation.h"
#include "builder/trainSpawner.h"
#include "content/builder/BuilderStation.h"
#include "content/freight/LevelFreight.h"
#include "content/level/LevelData.h"
#include "content/passengers/Passengers.h"
#include "content/rollingstock/RollingStock.h"
#include "content/route/Route.h"
#include "content/yard/Yard.h"
#include "game/DATA.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Terrain.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/simpleTraffic1.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc::content {
namespace {

constexpr float kBlend = 120.f;  // metres over which the hills come back beside the corridor
constexpr const char* kLevelDataFile = "P2_0.json";

// The hills give way to a flat corridor along the lines (the plain's own height), and no tree
// stands in it. Only the terrain's columns near the corridor change.
void flattenCorridor() {
    Node* node = Runtime::current().findNode("Terrain");
    Terrain* terrain = node ? node->getComponent<Terrain>() : nullptr;
    if (!terrain) return;
    const int n = terrain->resolution();
    const Vec3 size = terrain->size();
    const Vec3 corner = node->position();
    std::vector<float> heights;
    heights.reserve(static_cast<std::size_t>(n * n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = corner.x + size.x * static_cast<float>(x) / static_cast<float>(n - 1);
            const float off = std::fabs(wx - kMainLineX);
            const float keep = std::clamp((off - kMainLineCorridor) / kBlend, 0.f, 1.f);
            heights.push_back(terrain->height01(x, z) * keep);
        }
    terrain->setHeights(n, size, std::move(heights));
    if (MeshCollider* ground = node->getComponent<MeshCollider>()) ground->mesh = terrain->mesh();
    std::vector<TreeInstance> trees = terrain->treeInstances();
    std::erase_if(trees, [terrain](const TreeInstance& t) {
        return std::fabs(terrain->treeWorldPosition(t).x - kMainLineX) < kMainLineCorridor + 20.f;
    });
    terrain->setTreeInstances(std::move(trees));
}

// A straight line along +z. Its centre points are 20 m apart: a straight needs no more, and the
// meshes and colliders of 3.9 km of line stay small.
void layLine(const char* name, float x, float z0, float z1) {
    std::vector<Vec3> centre;
    for (float z = z0; z <= z1; z += 20.f) centre.emplace_back(x, 0.f, z);
    buildTrackAlong(name, centre);
}

// The ends of the lines an AI train may run to: a driver still under way is given the target 0
// (full brake) once the end is within its braking distance, so an AI train that nobody has sent
// away stops short of the end instead of running off it.
class LineEndGuard : public Component {
public:
    static constexpr float kBraking = 0.3f;  // m/s^2: a little less than a full brake gives
    static constexpr float kMargin = 50.f;   // metres
    struct End {
        float x, z;
    };
    std::vector<End> ends;

    void onStart() override {
        every(1.0, 1.0, [this] { check(); });
    }
    void check() {
        const gpControl* gp = gpControl::oo;
        if (!gp) return;
        for (const TrainPtr& t : gp->trains) {
            const trainUnit* first = t && t->aiTrain ? t->firstUnit() : nullptr;
            aiTrainDriver* driver = first ? first->getComponent<aiTrainDriver>() : nullptr;
            if (!driver || driver->targetSpeed == 0.f) continue;
            const Vec3 at = first->node().position();
            const RigidBody* body = first->node().getComponent<RigidBody>();
            const float v = body ? glm::length(body->velocity()) : 0.f;
            const float stop = v * v / (2.f * kBraking) + kMargin;
            for (const End& e : ends)
                if (std::fabs(at.x - e.x) < 2.f && at.z < e.z && e.z - at.z < stop) driver->targetSpeed = 0.f;
        }
    }
};

// Free play: one AI train on the AI line beside the start station, sent off once the player has
// driven a train and is near. A road diesel pulls it: its 35 m/s are beyond a switcher.
void addFreePlayTraffic() {
    Node* script = Node::create("simpleTraffic1");
    script->setPosition(Vec3(kMainLineAiX, 0.f, kFreePlayTrafficZ));
    simpleTraffic1* traffic = script->addComponent<simpleTraffic1>();
    traffic->aiTrainSpawner = buildAiSpawner("simpleTraffic1_aiTrainSpawner", kMainLineAiX, kFreePlayAiSpawnZ, stock::kDieselRoad);
}

}  // namespace

int currentLevelType() { return DATA::oo ? DATA::oo->lvlType : 0; }

Node* buildAiSpawner(const std::string& name, float x, float z, const char* engine) {
    Node* n = Node::create(name);
    n->setPosition(Vec3(x, 0.f, z));
    trainSpawner* ts = n->addComponent<trainSpawner>();
    ts->pos = n;
    ts->ai = true;
    for (const char* unit : {engine ? engine : stock::kDieselSwitcher, stock::kBoxCar})
        if (const Prefab* p = Prefabs::find(unit)) ts->unitLibrary.push_back(p);
    ts->bkw.assign(ts->unitLibrary.size(), false);
    n->setActive(false);
    return n;
}

void buildMainLine(int levelType) {
    flattenCorridor();
    layLine(kMainLineName, kMainLineX, kMainLineStartZ, kMainLineEndZ);
    layLine(kMainLineAiName, kMainLineAiX, kMainLineStartZ, kMainLineEndZ);
    layLine(kMainLineSidingName, kMainLineSidingX, kMainLineSidingStartZ, kMainLineSidingEndZ);
    // The platforms stand on the main line's west side (left going north), clear of the AI line.
    buildPaxPlatform(kMidPlatformName, Vec3(kMainLineX, 0.f, kMidPlatformZ), kPlatformLength, kMidPlatformId, kPlatformSide);
    buildPaxPlatform(kEndPlatformName, Vec3(kMainLineX, 0.f, kEndPlatformZ), kPlatformLength, kEndPlatformId, kPlatformSide);

    // The start station on the main line: its consist stands with its front at kStartStationZ.
    StationPlan plan;
    plan.name = kStartStationName;
    plan.spawn = Vec3(kMainLineX, 0.f, kStartStationZ);
    plan.maxLength = 200.f;
    plan.trackBehind = 220.f;
    plan.trackAhead = 100.f;
    if (levelType == routeControl::kRouteLevel) {
        for (const char* unit : {stock::kDieselRoad, stock::kCoach})
            if (const Prefab* p = Prefabs::find(unit)) plan.units.push_back(p);
    } else {
        plan.units = stationUnits();
    }
    buildTrainBuilderStation(plan);

    LineEndGuard* guard = Node::create("lineEndGuard")->addComponent<LineEndGuard>();
    guard->ends = {{kMainLineX, kMainLineEndZ}, {kMainLineAiX, kMainLineEndZ}, {kMainLineSidingX, kMainLineSidingEndZ}};
}

void addMainLine() {
    registerRouteAutomation();
    const int type = currentLevelType();
    buildMainLine(type);
    std::string problem;
    const std::optional<LevelData> level = readLevelData(levelFolder() + "/" + kLevelDataFile, &problem);
    // The level type's entries of other content ("freightMission", ...) are their modules' own.
    if (level)
        for (const LevelData::LevelStuff& stuff : level->levelStuff)
            if (stuff.levelType == type && stuff.content == kRouteContent) buildRoute();
    if (type == 0) addFreePlayTraffic();
}

}  // namespace rc::content
