/*
 * Fills the current scene with a demonstration of the renderer: hilly terrain with trees round a
 * flat clearing, a smoking house, lamps, boxes, a looped line and a camera. buildShowroom() runs
 * the builders in turn, then provides daylight, either its own ShowroomDaylight or, in builds with
 * the sky, that one only if no Sky exists once the scene starts. After that the link between time
 * and scenery is RenderSettings' dayBlend, which NightGlow and DuskSwitch read each frame to light
 * windows and lamps. The showroom.hour action sets and freezes the hour on whichever daylight is
 * present.
 */
#include "content/showroom/Showroom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/showroom/ShowroomDaylight.h"
#include "platform/app/Automation.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Terrain.h"
#ifdef RC_SHOWROOM_HAS_SKY
#include "platform/sky/Sky.h"
#endif

namespace rc::content {
namespace {

constexpr float kTau = 6.2831853f;

// Placement numbers of its own, so building the showroom never moves the game's random sequence.
class Scatter {
public:
    // The seed fixes the whole sequence, so the same seed and the same order of calls give the
    // same scene on every run. One draw more or fewer shifts all that follow.
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Unsigned overflow in the step above wraps by definition. The low bits of such a
        // generator repeat quickly, so they are dropped; the 24 bits left fit a float exactly and
        // the result stays below 1. A state of 0x80000000 gives 0x800000 / 0x1000000 = 0.5.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t state_;
};

// Windows and lamp glass glow as the day fades ("_EmissionColor" follows the night).
class NightGlow : public Component {
public:
    MaterialPtr material;
    Vec3 glow{1.f, 0.8f, 0.45f};
    void onFrame() override {
        if (!material) return;
        // dayBlend counts 1 as full day, so it is inverted here. At 0.5 the default glow is scaled
        // by 0.5 * 1.5 = 0.75, giving (0.75, 0.6, 0.3375); by full day it is black. The material
        // is changed in place, so everything drawn with it glows alike.
        const float night = 1.f - std::clamp(RenderSettings::current().dayBlend, 0.f, 1.f);
        material->setColor("_EmissionColor", Vec4(glow * night * 1.5f, 1.f));
    }
};

// Street lamps switch on at dusk.
class DuskSwitch : public Component {
public:
    Ref<Light> light;
    void onFrame() override {
        // A hard switch at the halfway point, unlike the gradual fade of NightGlow. Only the Light
        // is disabled, not the node this component sits on, so it can turn the light on again.
        if (Light* l = light.get()) l->setEnabled(RenderSettings::current().dayBlend < 0.5f);
    }
};

// Called straight from buildShowroom() in builds without the sky, otherwise from DaylightFallback
// at start, so both kinds of build begin at the same hour and pace.
void startDaylight(Node& node) {
    auto* daylight = node.addComponent<ShowroomDaylight>();
    daylight->setHour(11.f);
    daylight->hoursPerSecond = 0.25f;  // a day in a minute and a half
}

#ifdef RC_SHOWROOM_HAS_SKY
// Once the whole scene exists: the showroom's own daylight only when no sky came with it.
class DaylightFallback : public Component {
public:
    // Checked at start because a Sky may be created after buildShowroom() has run. Asking earlier
    // could leave two sources of daylight working on one scene.
    void onStart() override {
        if (!Sky::current()) startDaylight(node());
    }
};
#endif

constexpr float kTerrainSize = 480.f;    // metres per side
constexpr float kTerrainHeight = 40.f;   // metres from the lowest to the highest sample
constexpr float kTerrainBase = -2.f;     // world height of the lowest sample
constexpr int kTerrainResolution = 73;

// Height 0..1 at a world point: a flat clearing around the origin, hills rising beyond it.
float terrainHeight01(float x, float z) {
    const float d = std::sqrt(x * x + z * z);
    // Zero within 55 m of the origin and 1 at 235 m. Both the hills and the ripple are multiplied
    // by it, which is what keeps the clearing level.
    const float rise = std::max(0.f, d - 55.f) / 180.f;
    const float hills = 0.5f + 0.5f * std::sin(x * 0.031f + 1.3f) * std::cos(z * 0.027f - 0.4f);
    const float ripple = 0.5f + 0.5f * std::sin(x * 0.11f) * std::sin(z * 0.093f + 0.7f);
    // In the clearing only the 0.05 remains, which is 0.05 * 40 - 2 = 0 in world height. The
    // builders below place their objects on y = 0 and rely on this, so the 0.05, kTerrainHeight
    // and kTerrainBase must change together. In the far corners the squared rise pushes the sum
    // above 1, and the clamp cuts those hilltops flat.
    const float h = 0.05f + rise * rise * (0.45f + 0.4f * hills) + std::min(rise, 1.f) * 0.04f * ripple;
    return std::clamp(h, 0.f, 1.f);
}

MeshPtr conifer() {
    MeshBuilder b;
    b.color({0.38f, 0.26f, 0.16f, 1.f}).cylinder(0.28f, 2.2f, 6, false);
    b.color({0.16f, 0.36f, 0.2f, 1.f}).transform(Vec3(0.f, 1.4f, 0.f)).cone(2.1f, 4.2f, 7);
    b.color({0.19f, 0.42f, 0.22f, 1.f}).transform(Vec3(0.f, 3.6f, 0.f)).cone(1.5f, 3.4f, 7);
    return b.build();
}

MeshPtr broadleaf() {
    MeshBuilder b;
    b.color({0.42f, 0.3f, 0.18f, 1.f}).cylinder(0.3f, 2.6f, 6, false);
    // A faceted crown: two cones base to base.
    b.color({0.3f, 0.5f, 0.2f, 1.f}).transform(Vec3(0.f, 4.f, 0.f)).cone(2.4f, 2.6f, 8);
    // The negative y scale turns the second cone upside down: from 4 m it reaches 2.6 * 0.7 = 1.82
    // m down, to 2.18 m, and so hides the trunk's top at 2.6 m.
    b.color({0.27f, 0.46f, 0.18f, 1.f}).transform(Vec3(0.f, 4.f, 0.f), math::identity(), Vec3(1.f, -0.7f, 1.f)).cone(2.4f, 2.6f, 8);
    return b.build();
}

void buildTerrain() {
    Node* node = Node::create("Terrain");
    // The terrain extends from its node's corner, not its centre, so the node is moved back by
    // half a side to put the origin in the middle.
    node->setPosition({-kTerrainSize * 0.5f, kTerrainBase, -kTerrainSize * 0.5f});
    Terrain* terrain = node->addComponent<Terrain>();
    std::vector<float> heights(static_cast<std::size_t>(kTerrainResolution) * kTerrainResolution);
    for (int z = 0; z < kTerrainResolution; ++z)
        for (int x = 0; x < kTerrainResolution; ++x) {
            // Dividing by the resolution less one puts the last sample on the far edge: 0 maps to
            // -240 m and 72 to +240 m, about 6.7 m apart. These points must agree with the node's
            // position above, or the clearing would drift off the origin.
            const float wx = -kTerrainSize * 0.5f + kTerrainSize * static_cast<float>(x) / (kTerrainResolution - 1);
            const float wz = -kTerrainSize * 0.5f + kTerrainSize * static_cast<float>(z) / (kTerrainResolution - 1);
            heights[static_cast<std::size_t>(z) * kTerrainResolution + x] = terrainHeight01(wx, wz);
        }
    terrain->setHeights(kTerrainResolution, {kTerrainSize, kTerrainHeight, kTerrainSize}, std::move(heights));

    MaterialPtr leaves = Material::create("Trees");
    leaves->flatShading = true;
    // The order counts: prototypeIndex below uses 0 for the conifer and 1 for the broadleaf.
    terrain->treePrototypes.push_back({conifer(), leaves, 0.f});
    terrain->treePrototypes.push_back({broadleaf(), leaves, 0.f});

    std::vector<TreeInstance> trees;
    Scatter scatter(20240601u);
    // Rejected spots are drawn again, so the count is always 900. The loop comes to an end because
    // every spot beyond 78 m is accepted, and that is most of the area.
    while (trees.size() < 900) {
        const Vec3 world(scatter.range(-230.f, 230.f), 0.f, scatter.range(-230.f, 230.f));
        const float d = std::sqrt(world.x * world.x + world.z * world.z);
        // Keep the clearing open, thin out toward it.
        if (d < 38.f || scatter.next() > std::min(1.f, (d - 38.f) / 40.f)) continue;
        TreeInstance t;
        t.position = terrain->normalizedPosition(world);
        // Tree heights are fractions of the terrain's height, so the base is taken off first:
        // ground at world height 0 gives 2 / 40 = 0.05. sampleHeight() needs the heights set
        // above, so the trees have to come after them.
        t.position.y = (terrain->sampleHeight(world) - kTerrainBase) / kTerrainHeight;
        t.prototypeIndex = scatter.next() < 0.6f ? 0 : 1;
        t.widthScale = scatter.range(0.8f, 1.3f);
        // Drawn relative to the width, so wide trees also tend to be tall and none looks badly
        // stretched.
        t.heightScale = t.widthScale * scatter.range(0.85f, 1.3f);
        t.rotation = scatter.range(0.f, 360.f);
        trees.push_back(t);
    }
    terrain->setTreeInstances(std::move(trees));
}

// `position` is the centre of the box in the parent's frame, so a box standing on the ground needs
// half its height as y: RedBox is 3 m high and sits at 1.5.
Node* box(const char* name, Vec3 size, Vec3 position, float yaw, const MaterialPtr& material, Node* parent = nullptr) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(position);
    n->setLocalRotation(math::euler(0.f, yaw, 0.f));
    n->addComponent<MeshRenderer>(procedural::box(size), material);
    return n;
}

void buildHouse() {
    Node* house = Node::create("House");
    house->setPosition({-9.f, 0.f, 20.f});
    house->setLocalRotation(math::euler(0.f, -20.f, 0.f));

    // Walls blend to a darker night look ("_Blend" follows the day unless a material sets it).
    MaterialPtr walls = Material::create("Walls", {0.86f, 0.8f, 0.68f, 1.f});
    walls->setColor("_NightColor", {0.55f, 0.55f, 0.7f, 1.f});
    box("Walls", {8.f, 5.f, 6.f}, {0.f, 2.5f, 0.f}, 0.f, walls, house);

    MaterialPtr roof = Material::create("Roof", {0.55f, 0.2f, 0.16f, 1.f});
    roof->flatShading = true;
    Node* roofNode = Node::create("Roof", house);
    // A gable roof: a triangle swept along the house, closed at both ends.
    roofNode->addComponent<MeshRenderer>(
        MeshBuilder().extrude({{-3.5f, 0.f}, {0.f, 2.4f}, {3.5f, 0.f}}, {{0.f, 5.f, -4.5f}, {0.f, 5.f, 4.5f}}, true, true).build(),
        roof);
    // The profile is swept along z but the house is longer along x, hence the quarter turn. The 9
    // by 7 m roof then overhangs the 8 by 6 m walls by 0.5 m on every side.
    roofNode->setLocalRotation(math::euler(0.f, 90.f, 0.f));

    MaterialPtr glass = Material::create("Window", {0.95f, 0.8f, 0.45f, 1.f});
    // The wall's face is at z = -3, so the panes stand out 0.07 m and are not buried in it; this
    // is the side toward the camera. Both share one material, and a single NightGlow is enough for
    // them.
    for (float x : {-2.4f, 2.4f}) box("Window", {1.6f, 1.4f, 0.1f}, {x, 2.8f, -3.02f}, 0.f, glass, house);
    house->addComponent<NightGlow>()->material = glass;

    // The chimney spans 5.3 to 7.9 m, so its foot is hidden inside the roof. The smoke node sits
    // 1.4 m above its centre, just over the top.
    Node* chimney = box("Chimney", {0.9f, 2.6f, 0.9f}, {2.2f, 6.6f, 1.2f}, 0.f, Material::create("Brick", {0.5f, 0.3f, 0.25f, 1.f}), house);
    Node* smokeNode = Node::create("Smoke", chimney);
    smokeNode->setLocalPosition({0.f, 1.4f, 0.f});
    ParticleSystem* smoke = smokeNode->addComponent<ParticleSystem>();
    smoke->emissionRate = 7.f;
    smoke->lifetime = 6.f;
    smoke->startSpeed = 1.2f;
    smoke->coneAngle = 12.f;
    smoke->startSize = 0.7f;
    smoke->endSize = 4.f;
    smoke->acceleration = {0.35f, 0.25f, 0.1f};  // a light breeze
    smoke->startColor = {0.55f, 0.55f, 0.55f, 0.7f};
    smoke->endColor = {0.75f, 0.75f, 0.78f, 0.f};
    // Start with a plume already standing.
    smoke->play();
    // 180 steps of 1/30 s make 6 s, one full particle lifetime, so the plume has reached its
    // steady length of about 7 * 6 = 42 particles by the first frame.
    for (int i = 0; i < 180; ++i) smoke->simulate(1.f / 30.f);
}

void buildLamp(Vec3 position) {
    Node* lamp = Node::create("Lamp");
    lamp->setPosition(position);
    MaterialPtr iron = Material::create("Iron", {0.18f, 0.19f, 0.2f, 1.f});
    Node* pole = Node::create("Pole", lamp);
    pole->addComponent<MeshRenderer>(procedural::cylinder(0.12f, 5.f, 8, Vec4(1.f)), iron);
    MaterialPtr bulb = Material::create("LampGlass", {1.f, 0.75f, 0.4f, 1.f});
    box("Head", {0.7f, 0.3f, 0.7f}, {0.f, 5.05f, 0.f}, 0.f, bulb, lamp);
    lamp->addComponent<NightGlow>()->material = bulb;

    // A sodium lamp shining down, with a little glow around it.
    Node* cone = Node::create("LampLight", lamp);
    cone->setLocalPosition({0.f, 4.8f, 0.f});
    cone->setLocalRotation(math::euler(90.f, 0.f, 0.f));
    Light* spot = cone->addComponent<Light>(LightType::Spot);
    spot->color = {1.f, 0.68f, 0.32f};
    spot->intensity = 2.2f;
    spot->range = 16.f;
    spot->spotAngle = 110.f;
    Node* halo = Node::create("LampHalo", lamp);
    halo->setLocalPosition({0.f, 4.5f, 0.f});
    Light* point = halo->addComponent<Light>(LightType::Point);
    point->color = {1.f, 0.7f, 0.35f};
    point->intensity = 0.8f;
    point->range = 9.f;
    // Each light needs a switch of its own, since a DuskSwitch holds just one. The lamp head's
    // glow runs separately, through the NightGlow above.
    lamp->addComponent<DuskSwitch>()->light = spot;
    halo->addComponent<DuskSwitch>()->light = point;
}

void buildBoxes() {
    MaterialPtr red = Material::create("Red", {0.8f, 0.16f, 0.12f, 1.f});
    MaterialPtr blue = Material::create("Blue", {0.15f, 0.3f, 0.75f, 1.f});
    MaterialPtr yellow = Material::create("Yellow", {0.92f, 0.75f, 0.15f, 1.f});
    MaterialPtr white = Material::create("Stone", {0.78f, 0.78f, 0.74f, 1.f});
    box("RedBox", {3.f, 3.f, 3.f}, {0.f, 1.5f, 8.f}, 25.f, red);
    box("BlueBox", {2.f, 4.f, 2.f}, {7.f, 2.f, 14.f}, -10.f, blue);
    box("YellowBox", {2.f, 1.2f, 2.f}, {4.5f, 0.6f, 4.f}, 40.f, yellow);
    box("StoneBlock", {5.f, 0.8f, 3.f}, {-4.f, 0.4f, 4.f}, 5.f, white);
    // Glass: drawn after the solid boxes, far to near.
    MaterialPtr glass = Material::create("Glass", {0.6f, 0.85f, 1.f, 0.35f});
    glass->blend = BlendMode::Transparent;
    glass->doubleSided = true;
    box("GlassPane", {3.f, 2.f, 0.1f}, {3.f, 1.f, 1.f}, -30.f, glass);
}

void buildLine() {
    // A track-like loop around the clearing, as the map draws lines.
    Node* node = Node::create("Polyline");
    LineRenderer* line = node->addComponent<LineRenderer>();
    std::vector<Vec3> points;
    for (int i = 0; i < 64; ++i) {
        const float a = kTau * static_cast<float>(i) / 64.f;
        // An ellipse centred on (0, 14) with half axes of 26 and 16 m: i = 0 gives z = 30, i = 16
        // gives x = 26. It lies 0.08 m up so that it does not flicker against the ground.
        points.push_back({std::sin(a) * 26.f, 0.08f, 14.f + std::cos(a) * 16.f});
    }
    line->setPositions(std::move(points));
    // Joins the last point to the first; the points therefore stop one step short of the full turn
    // and the first is not repeated.
    line->loop = true;
    line->width = 0.7f;
    line->material = Material::create("Line", {1.f, 0.55f, 0.1f, 1.f});
    line->material->unlit = true;
}

void buildCamera() {
    Node* node = Node::create("Main Camera");
    node->setTag("MainCamera");
    node->setPosition({2.f, 9.f, -26.f});
    // Has to follow setPosition(), because the direction is worked out from where the node stands.
    node->lookAt({0.f, 3.f, 14.f});
    Camera* camera = node->addComponent<Camera>();
    camera->fieldOfView = 55.f;
    camera->nearClip = 0.3f;
    camera->farClip = 1200.f;
}

}  // namespace

void buildShowroom(Runtime& runtime) {
    (void)runtime;
    CreationBatch batch;
    RenderSettings& settings = RenderSettings::current();
    settings.fog = true;
    // The farthest point of the line loop is about 57 m from the camera, so the objects in the
    // clearing stay free of fog while the hills fade into it.
    settings.fogStart = 70.f;
    settings.fogEnd = 480.f;

    buildCamera();
    buildTerrain();
    buildBoxes();
    buildHouse();
    buildLamp({5.f, 0.f, 0.f});
    buildLamp({-16.f, 0.f, 10.f});
    buildLine();

    Node* daylight = Node::create("Daylight");
#ifdef RC_SHOWROOM_HAS_SKY
    daylight->addComponent<DaylightFallback>();
#else
    startDaylight(*daylight);
#endif

    Automation::registerAction("showroom.hour", [](const Automation::Args& args) {
        if (args.size() != 1) return Automation::Result::fail("usage: showroom.hour H");
        char* end = nullptr;
        const double h = std::strtod(args[0].c_str(), &end);
        // The whole word must be a number: "12.5" passes, "12pm" stops at the p and fails, and an
        // empty word leaves `end` at its start. Both 0 and 24 are accepted.
        if (end == args[0].c_str() || *end != '\0' || h < 0.0 || h > 24.0)
            return Automation::Result::fail("showroom.hour needs an hour from 0 to 24, got '" + args[0] + "'");
#ifdef RC_SHOWROOM_HAS_SKY
        // A sky takes precedence, matching DaylightFallback, which adds no daylight of its own
        // when there is one.
        if (Sky* sky = Sky::current()) {
            sky->setHour(static_cast<float>(h));
            sky->setClockRunning(false);  // hold the hour that was asked for
            return Automation::Result{};
        }
#endif
        // Looked up on each call rather than captured, because the action may run when the scene
        // has changed, and in builds with the sky the component does not exist yet while this is
        // being registered.
        Runtime* rt = Runtime::currentOrNull();
        ShowroomDaylight* d = rt ? rt->findObjectOfType<ShowroomDaylight>() : nullptr;
        if (!d) return Automation::Result::fail("the scene has neither a sky nor the showroom's daylight");
        d->setHour(static_cast<float>(h));
        d->hoursPerSecond = 0.f;  // hold the hour that was asked for
        return Automation::Result{};
    });
}

}  // namespace rc::content
