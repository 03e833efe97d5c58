#include <cmath>
#include <vector>

#include "builder/trainSpawner.h"
#include "content/environment/EnvironmentContent.h"
#include "content/hud/GameplayHud.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "environment/moveWorld.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/sky/Sky.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc::content {
namespace {

constexpr float kSegment = 400.f;        // metres of track per piece: vertices stay near their node
constexpr float kPathStep = 10.f;        // metres between centre-line points
constexpr float kLampSpacing = 125.f;    // metres between street lamps, alternating sides
constexpr float kHouseSpacing = 500.f;
constexpr float kTreeSpacing = 90.f;
constexpr float kGroundTop = -0.8f;      // the plain the track bed stands on

// Looks at the driven engine from behind, beside and above, easing toward its place; or, once
// the View button has been pressed, sits at the driver's desk of its front cab, looking over the
// dials and out of the front windows. Each press switches between the two.
class LineChaseCamera : public Component {
public:
    float back = 26.f, side = 9.f, up = 8.f;  // metres
    bool inCab = false;

    void onAfterFrame() override {
        const gpControl* gp = gpControl::oo;
        const trainUnit* engine = gp && gp->plrTrain ? gp->plrTrain->firstUnit() : nullptr;
        if (!engine) return;
        const Node& unit = engine->node();
        if (inCab)
            if (const Node* desk = unit.findDeep("cabDesk")) {
                // Leaning over the desk, looking down at the dials with the window above them.
                node().setPosition(desk->position() - desk->forward() * 0.7f + desk->up() * 0.45f);
                node().lookAt(desk->position() + desk->forward() * 0.15f);
                return;
            }
        const Vec3 want = unit.position() - unit.forward() * back + unit.right() * side + Vec3(0.f, up, 0.f);
        const float t = 1.f - std::exp(-5.f * static_cast<float>(Time::deltaTime()));
        node().setPosition(node().position() + (want - node().position()) * t);
        node().lookAt(unit.position() + unit.forward() * 12.f + Vec3(0.f, 1.5f, 0.f));
    }
};

// Puts a road diesel and a coach at the start with the player in the diesel's front cab, and
// keeps the world centred on the diesel.
class LongLineSetup : public Component {
public:
    Ref<moveWorld> relocation;
    Ref<LineChaseCamera> camera;

    void onStart() override {
        // The scene has no orbiting camera for the View button: it moves this one into the cab.
        // The button's panel may still be hidden, so it is looked for among inactive nodes too.
        for (const auto& root : Runtime::current().roots())
            if (Node* view = root->name() == "btn_View" ? root.get() : root->findDeep("btn_View")) {
                if (Button* button = view->getComponent<Button>())
                    button->addListener([cam = camera] {
                        if (LineChaseCamera* c = cam.get()) c->inCab = !c->inCab;
                    });
                break;
            }
        Node* at = Node::create("trainSpawner");
        at->setPosition(Vec3(0.f, 0.f, kLongLineFrontZ));
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        for (const char* name : {stock::kDieselRoad, stock::kCoach})
            if (const Prefab* prefab = Prefabs::find(name)) ts->unitLibrary.push_back(prefab);
        ts->bkw.assign(ts->unitLibrary.size(), false);
        const TrainPtr consist = ts->spawn();
        gpControl* gp = gpControl::oo;
        if (!gp || !consist || consist->units.empty()) return;
        gp->enterCab(consist->firstUnit());
        gp->rCab = 1;
        gp->rAxis = 1.f;
        if (relocation) relocation->playerTransform = &consist->firstUnit()->node();
    }
};

void buildSkyAndGround() {
    RenderSettings& rs = RenderSettings::current();
    // The reset comes before the fog values, so nothing an earlier scene set remains and the fog
    // is not wiped out again.
    rs = RenderSettings{};
    rs.fogStart = 400.f;
    rs.fogEnd = 2200.f;
    Node* sun = Node::create("Sun");
    sun->setRotation(math::euler(50.f, 30.f, 0.f));
    Light* light = sun->addComponent<Light>(LightType::Sun);
    // This sky has to exist before addEnvironment runs, which adds its own to a scene without one.
    Sky* sky = Node::create("Sky")->addComponent<Sky>();
    sky->sunLight = Ref<Light>(light);
    sky->setClockRunning(false);
    sky->setHour(12.f);

    static const MaterialPtr grass = [] {
        MaterialPtr m = Material::create("mtl_lineGround", Vec4(0.37f, 0.48f, 0.27f, 1.f));
        m->flatShading = true;
        return m;
    }();
    // The plain, in pieces as long as the track's, so no vertex lies far from its node.
    for (float z = kLongLineStartZ - kSegment; z < kLongLineStartZ + kLongLineLength + kSegment; z += kSegment) {
        // The loop runs one piece beyond the track at both ends: 27 pieces from z = -500 to 10300
        // under a track from -100 to 9900. Each box is 1 m thick and centred 0.5 m below
        // kGroundTop, so its upper face lies exactly at that height.
        Node* ground = Node::create("Ground");
        ground->setPosition(Vec3(0.f, kGroundTop - 0.5f, z + kSegment * 0.5f));
        const Vec3 size(600.f, 1.f, kSegment);
        ground->addComponent<BoxCollider>()->size = size;
        ground->addComponent<MeshRenderer>(procedural::box(size), grass);
    }
}

void buildTrack() {
    // Gives 25 pieces, the last from 9500 to 9900. The 1 m margin keeps a rounding remainder from
    // becoming a tiny extra piece.
    for (float z0 = kLongLineStartZ; z0 < kLongLineStartZ + kLongLineLength - 1.f; z0 += kSegment) {
        const float length = std::min(kSegment, kLongLineStartZ + kLongLineLength - z0);
        std::vector<Vec3> centre;
        // Stops half a step before the end because the end point is added separately. A 400 m
        // piece gets points at 0 to 390 and then 400, with no doubled last point.
        for (float s = 0.f; s < length - 0.5f * kPathStep; s += kPathStep) centre.emplace_back(0.f, 0.f, s);
        centre.emplace_back(0.f, 0.f, length);
        Node* piece = buildTrackAlong("Track_Line", centre);
        piece->setPosition(Vec3(0.f, 0.f, z0));
    }
}

// Lamps, houses and trees along the line; all of it goes with the world when it moves.
void buildScenery() {
    // The parent stands at the origin while the line is dressed, so local and world positions
    // agree here.
    Node* scenery = Node::create("Scenery");
    scenery->setTag("move");
    int i = 0;
    for (float z = kLongLineStartZ + 20.f; z < kLongLineStartZ + kLongLineLength; z += kLampSpacing, ++i)
        buildStreetLamp(scenery, Vec3(i % 2 ? -4.5f : 4.5f, kGroundTop, z));
    // A few houses close to the start; then one every kHouseSpacing. Their windows face the line.
    buildLitHouse(scenery, Vec3(-13.f, kGroundTop, kLongLineFrontZ + 45.f), -90.f);
    buildLitHouse(scenery, Vec3(14.f, kGroundTop, kLongLineFrontZ + 75.f), 90.f);
    buildStreetLamp(scenery, Vec3(-4.5f, kGroundTop, kLongLineFrontZ + 30.f));
    i = 0;
    for (float z = kLongLineStartZ + 230.f; z < kLongLineStartZ + kLongLineLength; z += kHouseSpacing, ++i)
        buildLitHouse(scenery, Vec3(i % 2 ? -16.f : 16.f, kGroundTop, z), i % 2 ? -90.f : 90.f);
    i = 0;
    for (float z = kLongLineStartZ + 35.f; z < kLongLineStartZ + kLongLineLength; z += kTreeSpacing, ++i) {
        // Even trees stand right of the line and odd ones left, 24 to 52 m out. Tree 3, for
        // example, gets x = -(24 + 21) = -45 and scale 1.2; the pattern repeats after 20 trees.
        const float x = (i % 2 ? -1.f : 1.f) * (24.f + static_cast<float>(i % 5) * 7.f);
        buildBrightTree(scenery, Vec3(x, kGroundTop, z), 0.9f + 0.1f * static_cast<float>(i % 4));
    }
}

}  // namespace

void buildLongLine(Runtime&) {
    registerRollingStock();
    buildSkyAndGround();
    buildTrack();
    buildScenery();

    Node* gameplay = Node::create("gpControl");
    gpControl* gp = gameplay->addComponent<gpControl>();
    gp->touchMask = 1u << stock::kTapLayer;
    gp->clampMask = (1u << stock::kCouplerContactLayer) | (1u << stock::kCouplerSensorLayer) | (1u << stock::kHookLayer);
    buildGameplayHud(*gp);

    Node* camera = Node::create("cam_Gameplay");
    camera->setTag("MainCamera");
    camera->setPosition(Vec3(-12.f, 9.f, kLongLineFrontZ - 45.f));
    camera->lookAt(Vec3(0.f, 1.f, kLongLineFrontZ));
    camera->addComponent<Camera>()->farClip = 2500.f;
    LineChaseCamera* chase = camera->addComponent<LineChaseCamera>();

    addEnvironment();
    Node* relocation = Node::create("WorldOrigin");
    moveWorld* mover = relocation->addComponent<moveWorld>();
    LongLineSetup* setup = Node::create("LongLineSetup")->addComponent<LongLineSetup>();
    setup->relocation = Ref<moveWorld>(mover);
    setup->camera = Ref<LineChaseCamera>(chase);
}

}  // namespace rc::content
