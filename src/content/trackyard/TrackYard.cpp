#include "content/trackyard/TrackYard.h"

#include <cmath>

#include "builder/trainSpawner.h"
#include "camera/GameplayCamera.h"
#include "camera/camFollow.h"
#include "content/character/PlayerCharacter.h"
#include "content/hud/GameplayHud.h"
#include "content/rollingstock/RollingStock.h"
#include "content/track/TrackContent.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/render/RenderSettings.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc::content {

namespace trackyard {
std::vector<Piece> route() {
    return {
        {200.f}, {200.f}, {200.f}, {200.f}, {200.f},  // run-up: a road diesel with two coaches needs ~750 m to 20 m/s
        {0.f, 90.f, 200.f, 1},
        {0.f, 90.f, 300.f, -1},
        {150.f, 0.f, 200.f, 0, 1.5f},
        {200.f},
    };
}
}  // namespace trackyard

namespace {

constexpr float kGroundSize = 4000.f;  // metres on a side

// Grows the route piece by piece from the free end of the last one, as the editor does, and then
// puts the consist on the run-up with the player in the engine's cab.
class TrackYardSetup : public Component {
public:
    TrackSpawner* editor = nullptr;

    void onStart() override { startRoutine(build()); }

private:
    Routine build() {
        const Prefab* prefab = Prefabs::find(kTrackPeacePrefab);
        if (!editor || !prefab) co_return;
        Ref<TrackPeace> last;
        for (const trackyard::Piece& p : trackyard::route()) {
            Vec3 at(0.f);
            Quat facing = math::identity();
            if (last) {
                const Node& end = last->connectors[1]->node();
                at = end.position();
                facing = end.rotation() * math::angleAxis(180.f, math::up);
            }
            TrackPeace* piece = instantiate(*prefab, at, facing)->getComponent<TrackPeace>();
            if (last) linkConnectors(*piece->connectors[0], *last->connectors[1]);
            editor->tpDistance = p.distance;
            editor->tpAngle = p.angle;
            editor->tpRadius = p.radius;
            editor->tpDirection = p.direction;
            editor->tpGrade = p.grade;
            const Ref<TrackPeace> ref(piece);
            piece->BuildTrackPeace();
            co_await nextFrame();
            while (ref && ref->generating) co_await nextFrame();
            if (!ref) co_return;
            if (editor->cantPlaceTrack) Log::warning("trackyard: a piece of the layout is in conflict");
            last = ref;
        }
        co_await nextFrame();  // the last piece's colliders join the world at the end of its frame
        placeConsist();
    }

    void placeConsist() {
        Node* at = Node::create("trainSpawner");
        at->setPosition(Vec3(0.f, 0.f, trackyard::kConsistFrontZ));
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        for (const char* name : {stock::kDieselRoad, stock::kCoach, stock::kCoach})
            if (const Prefab* prefab = Prefabs::find(name)) ts->unitLibrary.push_back(prefab);
        ts->bkw.assign(ts->unitLibrary.size(), false);
        const TrainPtr consist = ts->spawn();
        gpControl* gp = gpControl::oo;
        if (!gp || !consist || consist->units.empty()) return;
        gp->enterCab(consist->firstUnit());
        gp->rCab = 1;
        gp->rAxis = 1.f;
        // The layout shows best from outside: the camera follows the diesel.
        if (camFollow* view = gp->camScript.get()) view->setMode(2);
    }
};

void buildSkyAndGround() {
    RenderSettings& sky = RenderSettings::current();
    sky.fogStart = 500.f;
    sky.fogEnd = 2400.f;
    Node* sun = Node::create("Sun");
    sun->setRotation(math::euler(45.f, 140.f, 0.f));
    sun->addComponent<Light>(LightType::Sun)->color = Vec3(1.f, 0.95f, 0.86f);

    // Level ground half a metre below the rail tops: the pieces stand on it, so none is in the air.
    static const MaterialPtr grass = Material::create("mtl_trackyardGround", Vec4(0.36f, 0.46f, 0.27f, 1.f));
    Node* ground = Node::create("Terrain");
    ground->setPosition(Vec3(0.f, -1.f, 0.f));
    const Vec3 size(kGroundSize, 1.f, kGroundSize);
    ground->addComponent<BoxCollider>()->size = size;
    ground->addComponent<MeshRenderer>(procedural::box(size), grass);
}

}  // namespace

void buildTrackYard(Runtime&) {
    registerTrackContent();
    registerRollingStock();
    buildSkyAndGround();
    TrackSpawner* editor = createTrackEditorState();

    Node* gameplay = Node::create("gpControl");
    gpControl* gp = gameplay->addComponent<gpControl>();
    gp->touchMask = 1u << stock::kTapLayer;
    gp->clampMask = (1u << stock::kCouplerContactLayer) | (1u << stock::kCouplerSensorLayer) | (1u << stock::kHookLayer);
    buildGameplayHud(*gp);

    Node* camera = Node::create("cam_Gameplay");
    camera->setTag("MainCamera");
    camera->setPosition(Vec3(-30.f, 14.f, trackyard::kConsistFrontZ - 60.f));
    camera->lookAt(Vec3(0.f, 1.f, trackyard::kConsistFrontZ - 20.f));
    Camera* cam = camera->addComponent<Camera>();
    cam->farClip = 3000.f;
    cam->setLayerVisible(kMapLineLayer, false);
    // The player, beside the first piece; the set-up seats it in the engine's cab.
    buildPlayerCharacter(Vec3(-4.f, 0.f, trackyard::kConsistFrontZ - 20.f), 0.f);
    addGameplayCamera(*camera);

    Node::create("TrackYardSetup")->addComponent<TrackYardSetup>()->editor = editor;
}

}  // namespace rc::content
