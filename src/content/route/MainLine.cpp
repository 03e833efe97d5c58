#include "content/route/MainLine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builder/trainBuilderStation.h"
#include "builder/trainSpawner.h"
#include "content/builder/BuilderStation.h"
#include "content/junctions/JunctionContent.h"
#include "content/track/TrackContent.h"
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
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/Terrain.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/simpleTraffic1.h"
#include "track/TrackConnector.h"
#include "track/junction/TrackJunction.h"
#include "train/devices/switchBox.h"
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
// meshes and colliders of 3.9 km of line stay small. The last point is the line's end.
void layLine(const std::string& name, float x, float z0, float z1) {
    std::vector<Vec3> centre;
    for (float z = z0; z < z1 - 0.5f; z += 20.f) centre.emplace_back(x, 0.f, z);
    centre.emplace_back(x, 0.f, z1);
    buildTrackAlong(name.c_str(), centre);
}

// Heading `yaw` (degrees, the turnouts' sense: positive turns toward +x) as a direction.
Vec3 headingOf(float yaw) {
    const float a = yaw * math::kDegToRad;
    return Vec3(std::sin(a), 0.f, std::cos(a));
}

// A curve of `radius` from `from` (heading `yaw0`) to heading `yaw1`, 2 m between points.
void layCurve(const char* name, Vec3 from, float yaw0, float yaw1, float radius) {
    const float k = (yaw1 - yaw0) * math::kDegToRad;  // total turn
    const float length = radius * std::fabs(k);
    const int n = std::max(2, static_cast<int>(std::ceil(length / 2.f)));
    const float a0 = yaw0 * math::kDegToRad;
    std::vector<Vec3> centre;
    for (int i = 0; i <= n; ++i) {
        const float s = length * static_cast<float>(i) / static_cast<float>(n);
        const float a = a0 + k * s / length;
        const float rate = k / length;
        centre.push_back(from + Vec3((std::cos(a0) - std::cos(a)) / rate, 0.f, (std::sin(a) - std::sin(a0)) / rate));
    }
    buildTrackAlong(name, centre);
}

// A turnout of the map: toe at `toe`, the straight route along `yaw`, the diverging one toward
// -x of the world (a left-hand turnout facing north, a right-hand one facing south). It belongs to
// the level as its plain track does: no track element of the editor (no count, no save, no free
// ends to grow from), only the track, its points gear and its map lines. `route` is the route set.
Node* layPoints(const char* name, Vec3 toe, bool facingNorth, int route) {
    registerJunctionContent();
    const Prefab* prefab = Prefabs::find(facingNorth ? kTurnoutLeftPrefab : kTurnoutRightPrefab);
    if (!prefab) return nullptr;
    Node* root = instantiate(*prefab, toe, math::angleAxis(facingNorth ? 0.f : 180.f, math::up));
    root->setName(name);
    if (TrackJunction* junction = root->getComponent<TrackJunction>()) {
        for (const Ref<TrackConnector>& c : junction->connectors)
            if (TrackConnector* connector = c.get()) Runtime::current().destroyNow(&connector->node());
        Runtime::current().destroyNow(junction);
    }
    if (switchBox* sb = root->getComponentInChildren<switchBox>()) {
        sb->pos = route;
        // The lever and the sign stand on the diverging side (west), by the toe: east of the main
        // line they would stand in the way of the AI line's trains 5 m away.
        for (const char* part : {"Lever", "SignPost", "Sign", "go0", "go1"})
            if (Node* n = sb->node().find(part)) {
                Vec3 at = n->localPosition();
                at.x = -at.x;
                n->setLocalPosition(at);
            }
        // Named after its points: a script's tap or walk to "Lever" still finds the player's own.
        if (Node* lever = sb->node().find("Lever")) lever->setName(std::string("Lever_") + name);
    }
    return root;
}

// A buffer stop across the track at `at`, facing a train coming along `yaw`.
void buildBuffer(const char* name, Vec3 at, float yaw) {
    Node* n = Node::create(name);
    n->setPose(at, math::angleAxis(yaw, math::up));
    MeshBuilder mesh;
    mesh.color(Vec4(0.75f, 0.12f, 0.1f, 1.f)).box(Vec3(2.6f, 1.2f, 0.6f), Vec3(0.f, 0.9f, 0.f));
    mesh.color(Vec4(0.2f, 0.2f, 0.22f, 1.f)).box(Vec3(0.5f, 1.6f, 2.f), Vec3(-1.f, 0.8f, 1.f)).box(Vec3(0.5f, 1.6f, 2.f), Vec3(1.f, 0.8f, 1.f));
    n->addComponent<MeshRenderer>(mesh.build(), Material::create("mtl_buffer", Vec4(1.f)));
    BoxCollider* box = n->addComponent<BoxCollider>();
    box->center = Vec3(0.f, 0.9f, 0.5f);
    box->size = Vec3(2.6f, 1.8f, 1.6f);
}

// The main line in pieces between the points, the siding with its two turnouts and curves, and the
// fork's branch.
void layMainLineWithPoints(int levelType) {
    const float leg = kTurnoutLength;
    const float bend = kTurnoutAngle;
    const float r = kTurnoutRadius;
    layLine(kMainLineName, kMainLineX, kMainLineStartZ, kSidingSouthPointsZ);
    layLine(std::string(kMainLineName) + "_1", kMainLineX, kSidingSouthPointsZ + leg, kSidingNorthPointsZ - leg);
    layLine(std::string(kMainLineName) + "_2", kMainLineX, kSidingNorthPointsZ, kForkPointsZ);
    layLine(std::string(kMainLineName) + "_3", kMainLineX, kForkPointsZ + leg, kMainLineEndZ);
    // The route's AI train runs into the siding from the north: those points start set for it.
    const bool route = levelType == routeControl::kRouteLevel;
    layPoints(kSidingSouthPointsName, Vec3(kMainLineX, 0.f, kSidingSouthPointsZ), true, 0);
    layPoints(kSidingNorthPointsName, Vec3(kMainLineX, 0.f, kSidingNorthPointsZ), false, route ? 1 : 0);
    const Vec3 south = Vec3(kMainLineX, 0.f, kSidingSouthPointsZ) + divergingEnd(-1);
    layCurve("routeSidingCurveS", south, -bend, 0.f, r);
    layLine(kMainLineSidingName, kMainLineSidingX, kMainLineSidingStartZ, kMainLineSidingEndZ);
    layCurve("routeSidingCurveN", Vec3(kMainLineSidingX, 0.f, kMainLineSidingEndZ), 0.f, bend, r);

    layPoints(kForkPointsName, Vec3(kMainLineX, 0.f, kForkPointsZ), true, 0);
    const Vec3 branch = Vec3(kMainLineX, 0.f, kForkPointsZ) + divergingEnd(-1);
    const Vec3 end = branch + headingOf(-bend) * kForkBranchLength;
    buildTrackAlong(kForkBranchName, {branch, branch + headingOf(-bend) * (kForkBranchLength * 0.5f), end});
    buildBuffer(kForkBufferName, end - headingOf(-bend) * 1.5f, -bend);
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

Node* buildAiSpawner(const std::string& name, float x, float z, const char* engine, bool south) {
    Node* n = Node::create(name);
    n->setPose(Vec3(x, 0.f, z), math::angleAxis(south ? 180.f : 0.f, math::up));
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
    layMainLineWithPoints(levelType);
    layLine(kMainLineAiName, kMainLineAiX, kMainLineStartZ, kMainLineEndZ);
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
    guard->ends = {{kMainLineX, kMainLineEndZ}, {kMainLineAiX, kMainLineEndZ}};
}

switchBox* mainLinePoints(const char* name) {
    Node* n = Runtime::current().findNode(name);
    return n ? n->getComponentInChildren<switchBox>() : nullptr;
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
