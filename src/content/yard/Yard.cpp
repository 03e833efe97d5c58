#include "content/yard/Yard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "builder/trainSpawner.h"
#include "camera/GameplayCamera.h"
#include "content/builder/BuilderAutomation.h"
#include "content/builder/BuilderStation.h"
#include "content/character/PlayerCharacter.h"
#include "content/hud/GameplayHud.h"
#include "content/rollingstock/RollingStock.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#include "builder/trainBuilder.h"
#include "platform/ui/Canvas.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc::content {

namespace yard {

// Linear between the two ends of the grade and clamped outside them: z = 150 gives t = 0.5 and a
// height of 1.5 m, z = -50 gives 0 and z = 400 gives 3 m.
float railHeight(float z) {
    const float t = std::clamp((z - kGradeStartZ) / (kGradeEndZ - kGradeStartZ), 0.f, 1.f);
    return t * kGradeRise;
}

}  // namespace yard

namespace {

constexpr int kYardBudget = 60;             // the yard builder's points
constexpr float kYardStationZ = -150.f;     // the front of a consist placed on the second track
constexpr float kYardStationLength = 100.f;

// Track cross-section in a path point's frame (x right, y up from the rail tops).
constexpr float kGauge = 1.435f;
constexpr float kRailHeadWidth = 0.072f;
// Half the gauge plus half the head, 0.7175 + 0.036 = 0.7535 m, because the gauge is measured
// between the inner faces of the rails.
constexpr float kRailCentre = kGauge * 0.5f + kRailHeadWidth * 0.5f;
constexpr float kRailHeight = 0.15f;
constexpr float kGuideHalfWidth = 0.10f;
constexpr float kGuideBottom = -0.40f;
constexpr float kGuideTop = -0.05f;
constexpr float kGuideWall = 0.02f;
constexpr float kSleeperSpacing = 0.7f;

// A rectangle as an extrusion profile, clockwise seen along the path.
std::vector<Vec2> box2(float x0, float x1, float y0, float y1) { return {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

// Samples the line every 10 m and adds z1 and both ends of the grade, so that the bends in height
// are not cut off between samples. After sorting, points less than 0.5 m apart merge into the
// first of them, and grade points outside z0..z1 are left out of the path. From -400 to 700 the
// steps already hit 0 and 300, so the extra two merge away.
std::vector<Vec3> pathAlong(float x, float z0, float z1, bool graded) {
    std::vector<float> zs;
    for (float z = z0; z < z1; z += 10.f) zs.push_back(z);
    zs.push_back(z1);
    zs.push_back(yard::kGradeStartZ);
    zs.push_back(yard::kGradeEndZ);
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::abs(a - b) < 0.5f; }), zs.end());
    std::vector<Vec3> path;
    for (float z : zs)
        if (z >= z0 && z <= z1) path.emplace_back(x, graded ? yard::railHeight(z) : 0.f, z);
    return path;
}

Node* meshNode(Node* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& material) {
    Node* node = Node::create(name, parent);
    if (material) node->addComponent<MeshRenderer>(mesh, material);
    return node;
}

MaterialPtr flat(const char* name, Vec4 color) {
    MaterialPtr m = Material::create(name, color);
    m->flatShading = true;
    return m;
}

void buildTerrain() {
    // 129 samples a side make 128 cells of 12.5 m. The rows start at z = -600, so the grade's ends
    // at 0 and 300 fall on rows 48 and 72 and the ground bends where the rails do.
    constexpr int kRes = 129;
    const Vec3 size(1600.f, 40.f, 1600.f);
    const Vec3 corner(-800.f, -6.f, -600.f);
    std::vector<float> heights(static_cast<std::size_t>(kRes * kRes));
    for (int zi = 0; zi < kRes; ++zi)
        for (int xi = 0; xi < kRes; ++xi) {
            const float x = corner.x + size.x * static_cast<float>(xi) / (kRes - 1);
            const float z = corner.z + size.z * static_cast<float>(zi) / (kRes - 1);
            // Level ground under the tracks, rolling hills away from them.
            const float away = std::max(0.f, std::abs(x - yard::kSecondTrackX * 0.5f) - 40.f);
            // `away` is zero within 40 m of x = 4, the middle between the tracks, and the hills
            // fade in over the next 120 m. The bracket lies between 1 and 11, so hills only add
            // height.
            const float hills = std::min(1.f, away / 120.f) * (6.f + 5.f * std::sin(x * 0.011f) * std::cos(z * 0.009f));
            const float h = yard::railHeight(z) - 0.75f + hills;
            // Stored as a fraction of size.y above the corner: level ground at -0.75 gives 5.25 /
            // 40, about 0.13.
            heights[static_cast<std::size_t>(zi * kRes + xi)] = std::clamp((h - corner.y) / size.y, 0.f, 1.f);
        }
    Node* ground = Node::create("Terrain");
    ground->setPosition(corner);
    Terrain* terrain = ground->addComponent<Terrain>();
    terrain->setHeights(kRes, size, std::move(heights));
    // The ground is solid: a derailed unit comes to rest on it rather than falling for ever.
    ground->addComponent<MeshCollider>()->mesh = terrain->mesh();
}

void buildSun() {
    Node* sun = Node::create("Sun");
    sun->setRotation(math::euler(42.f, 135.f, 0.f));
    Light* light = sun->addComponent<Light>(LightType::Sun);
    light->color = Vec3(1.f, 0.94f, 0.84f);
    RenderSettings& rs = RenderSettings::current();
    rs.ambientSkyColor = Vec3(0.42f, 0.48f, 0.6f);
    rs.fogStart = 350.f;
    rs.fogEnd = 1600.f;
}

Node* spawnerAt(const char* name, float x, float z, float yaw, std::vector<const Prefab*> units) {
    Node* spawner = Node::create(name);
    spawner->setPosition(Vec3(x, yard::railHeight(z), z));
    // On the grade the spawn node climbs with the rails, so every unit lands on them.
    const bool onGrade = z > yard::kGradeStartZ && z < yard::kGradeEndZ;
    // 3 m over 300 m is a slope of 0.01, about 0.57 degrees. Yaw 0 faces up the grade and gets a
    // negative pitch; any other yaw is taken as facing down it and gets the opposite sign.
    const float slope = yard::kGradeRise / (yard::kGradeEndZ - yard::kGradeStartZ);
    const float climb = onGrade ? std::atan(slope) * math::kRadToDeg * (yaw == 0.f ? 1.f : -1.f) : 0.f;
    spawner->setRotation(math::euler(-climb, yaw, 0.f));
    trainSpawner* ts = spawner->addComponent<trainSpawner>();
    ts->pos = spawner;
    // Sized before the move on the next line, which would leave `units` empty.
    ts->bkw.assign(units.size(), false);
    ts->unitLibrary = std::move(units);
    return spawner;
}

}  // namespace

Node* buildYardTrack(const char* name, float x, float z0, float z1, bool graded) {
    return buildTrackAlong(name, pathAlong(x, z0, z1, graded));
}

Node* buildTrackAlong(const char* name, const std::vector<Vec3>& centre) {
    // Static, so the first call creates the materials and later tracks share them.
    static const MaterialPtr railMaterial = Material::create("mtl_rail", Vec4(0.56f, 0.55f, 0.54f, 1.f));
    static const MaterialPtr ballastMaterial = flat("mtl_ballast", Vec4(0.47f, 0.44f, 0.41f, 1.f));
    static const MaterialPtr sleeperMaterial = flat("mtl_sleepers", Vec4(0.31f, 0.24f, 0.19f, 1.f));

    Node* root = Node::create(name);
    root->setTag("TrackPeace");
    // The centre line moved sideways (to the right of the direction of travel) by `dx`.
    auto offset = [&](float dx) {
        std::vector<Vec3> p = centre;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // The direction at a point runs from the neighbour before it to the one after, which
            // averages a bend; the two ends use the one neighbour they have. Its cross product
            // with up is horizontal, and travel along +z gives +x as the right. Points must not
            // coincide and the line must not run straight up, or normalize() gets a zero vector.
            const Vec3 along = centre[std::min(i + 1, p.size() - 1)] - centre[i > 0 ? i - 1 : 0];
            const Vec3 right = glm::normalize(glm::cross(math::up, along));
            p[i] += right * dx;
        }
        return p;
    };

    MeshBuilder rails;
    for (float side : {1.f, -1.f}) {
        const std::vector<Vec2> head = box2(-kRailHeadWidth * 0.5f, kRailHeadWidth * 0.5f, -kRailHeight, 0.f);
        rails.extrude(head, offset(side * kRailCentre), true, true);
    }
    const MeshPtr railMesh = rails.build();
    Node* railNode = meshNode(root, "Mesh_Rail", railMesh, railMaterial);
    railNode->addComponent<MeshCollider>()->mesh = railMesh;
    railNode->setLayer(Physics::layer("railCM"));

    MeshBuilder guide;
    guide.extrude(box2(-kGuideHalfWidth - kGuideWall, -kGuideHalfWidth, kGuideBottom, kGuideTop), centre, true, true);
    guide.extrude(box2(kGuideHalfWidth, kGuideHalfWidth + kGuideWall, kGuideBottom, kGuideTop), centre, true, true);
    guide.extrude(box2(-kGuideHalfWidth - kGuideWall, kGuideHalfWidth + kGuideWall, kGuideBottom - kGuideWall, kGuideBottom),
                  centre, true, true);
    const MeshPtr guideMesh = guide.build();
    // Made without meshNode(), as the guide is a collider only and gets no renderer.
    Node* guideNode = Node::create("Mesh_Railgrab", root);
    guideNode->addComponent<MeshCollider>()->mesh = guideMesh;
    guideNode->setLayer(Physics::layer("railGrabM"));

    MeshBuilder bed;
    // A trapezoid 3.2 m wide on top and 5.4 m at the base. The base at -0.8 lies 5 cm below the
    // ground, which buildTerrain() puts 0.75 m under the rail tops, so the edge is buried.
    bed.extrude({{-1.6f, -0.19f}, {1.6f, -0.19f}, {2.7f, -0.8f}, {-2.7f, -0.8f}}, centre, true, true);
    const MeshPtr bedMesh = bed.build();
    Node* bedNode = meshNode(root, "Mesh_Track", bedMesh, ballastMaterial);
    bedNode->addComponent<MeshCollider>()->mesh = bedMesh;

    // Sleepers every kSleeperSpacing metres along the line, square to it.
    MeshBuilder sleepers;
    // Both distances count along the whole line, so the spacing carries over between segments. If
    // the first segment is 10 m long, sleepers stand at 0.35, 1.05 and so on up to 9.45, and the
    // next is due at 10.15, which is 0.15 m into the second segment.
    float walked = 0.f;                      // line length before the current segment
    float next = kSleeperSpacing * 0.5f;     // where along the line the next sleeper goes
    for (std::size_t i = 0; i + 1 < centre.size(); ++i) {
        const Vec3 a = centre[i], b = centre[i + 1];
        const float length = glm::length(b - a);
        // Two equal points give no direction to turn to and would cause a division by zero below.
        if (length <= 0.f) continue;
        const Quat turn = math::lookRotation(b - a);
        for (; next < walked + length; next += kSleeperSpacing) {
            const Vec3 at = a + (b - a) * ((next - walked) / length);
            // Lowered by the rail height plus half the sleeper's 0.14 m thickness, along the
            // line's own up, so that the rails rest on it.
            sleepers.transform(at + turn * Vec3(0.f, -kRailHeight - 0.07f, 0.f), turn);
            sleepers.box(Vec3(2.6f, 0.14f, 0.24f));
        }
        walked += length;
    }
    meshNode(root, "Mesh_Sleepers", sleepers.build(), sleeperMaterial);
    return root;
}

void buildYard(Runtime&) {
    registerRollingStock();
    buildSun();
    buildTerrain();
    buildYardTrack("Track_Main", 0.f, yard::kTrackStartZ, yard::kTrackEndZ);
    buildYardTrack("Track_Siding", yard::kSecondTrackX, yard::kTrackStartZ, yard::kTrackEndZ);

    Node* gameplay = Node::create("gpControl");
    gpControl* gp = gameplay->addComponent<gpControl>();
    gp->touchMask = 1u << 0;
    gp->clampMask = (1u << 8) | (1u << 9) | (1u << 10);
    Canvas* hud = buildGameplayHud(*gp);
    // A train-building station on the second track, short of the grade, with a budget of its own.
    trainBuilder* builder = buildTrainBuilderPanel(*Node::create("trainBuilder"), hud->node());
    builder->unitBudget = kYardBudget;
    buildRewardedAds(*Node::create("Ads"), gp, nullptr, nullptr);
    StationPlan station;
    station.name = "trainBuilderStation_Yard";
    station.spawn = Vec3(yard::kSecondTrackX, yard::railHeight(kYardStationZ), kYardStationZ);
    station.maxLength = kYardStationLength;
    station.units = stationUnits();
    buildTrainBuilderStation(station);
    registerBuilderAutomation();

    Node* camera = Node::create("cam_Gameplay");
    camera->setTag("MainCamera");
    // Both consists in view from beside the tracks until one is driven.
    camera->setPosition(Vec3(-38.f, 13.f, -150.f));
    camera->lookAt(Vec3(yard::kSecondTrackX * 0.5f, 1.f, 10.f));
    Camera* cam = camera->addComponent<Camera>();
    cam->farClip = 2500.f;
    // The player starts on foot on the ground left of the first track, level with the diesel's
    // cab, facing along the tracks the way the camera looks.
    Node* start = Node::create("playerStart");
    start->setPose(yard::kPlayerStart + Vec3(0.f, yard::railHeight(yard::kPlayerStart.z), 0.f),
                   math::angleAxis(math::yaw(camera->rotation()), math::up));
    buildPlayerCharacter(start->position(), math::yaw(start->rotation()));
    addGameplayCamera(*camera);

    // Consist 0 stands on the level, consist 1 on the grade of the other track.
    spawnerAt("trainSpawner_Diesel", 0.f, yard::kConsist0Z, 180.f,
              {Prefabs::find(stock::kDieselRoad), Prefabs::find(stock::kCoach), Prefabs::find(stock::kCoach),
               Prefabs::find(stock::kCoach)});
    spawnerAt("trainSpawner_Steam", yard::kSecondTrackX, yard::kConsist1Z, 0.f,
              {Prefabs::find(stock::kSteamEngine), Prefabs::find(stock::kTender), Prefabs::find(stock::kHopper),
               Prefabs::find(stock::kHopper)});
    // The box cars face -z like the diesel; the second one's back end is kBoxCarsGap ahead of the
    // diesel's front end.
    const UnitTemplate* diesel = unitContainer::info(*Prefabs::find(stock::kDieselRoad));
    const UnitTemplate* boxCar = unitContainer::info(*Prefabs::find(stock::kBoxCar));
    const float dieselFront = yard::kConsist0Z - diesel->hl;
    const float firstBoxCar = dieselFront - yard::kBoxCarsGap - boxCar->hl * 3.f - trainSpawner::kUnitGap;
    spawnerAt("trainSpawner_BoxCars", 0.f, firstBoxCar, 180.f, {Prefabs::find(stock::kBoxCar), Prefabs::find(stock::kBoxCar)});
}

}  // namespace rc::content
