// The track showcase: a short layout of every kind of generated piece (straights, arcs both ways,
// grades, a piece bent to meet another's free end) on flat ground, seen from the builder camera
// with its joystick. Taps on the world buttons grow new pieces from the selected piece's free ends.
#include <vector>

#include "camera/TBCamera.h"
#include "camera/UIJoystick.h"
#include "camera/UIManager.h"
#include "content/track/TrackContent.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Procedural.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiSystem.h"
#include "track/TrackConnector.h"
#include "track/TrackPeace.h"
#include "track/WorldButton.h"

namespace rc::content {

namespace {

struct Shape {
    float distance, angle, radius;
    int direction;
    float grade;
};

// Grows the layout piece by piece (each piece starts where the previous one ends), then bends a
// last piece to meet the free start of the layout's first branch.
class TrackShowcaseBuilder : public Component {
public:
    void onStart() override { startRoutine(build()); }

    // A fresh tap that is not on the UI presses the world button under it.
    void onFrame() override {
        if (Input::pointerPressedThisFrame() && !UiSystem::isPointerOverUi(Input::pointerPosition()))
            WorldButton::tap(Input::pointerPosition());
    }

private:
    TrackPeace* grow(TrackConnector* from, Vec3 position, float yaw) {
        Vec3 p = position;
        Quat q = math::angleAxis(yaw, math::up);
        if (from) {
            p = from->node().position();
            q = from->node().rotation() * math::angleAxis(180.f, math::up);
        }
        Node* node = instantiate(*Prefabs::find(kTrackPeacePrefab), p, q);
        TrackPeace* piece = node->getComponent<TrackPeace>();
        if (from) linkConnectors(*piece->connectors[0], *from);
        return piece;
    }

    Routine buildPiece(TrackPeace* piece, const Shape& s) {
        TrackSpawner* editor = TrackSpawner::instance;
        editor->tpDistance = s.distance;
        editor->tpAngle = s.angle;
        editor->tpRadius = s.radius;
        editor->tpDirection = s.direction;
        editor->tpGrade = s.grade;
        piece->direction = s.direction;
        piece->radius = s.radius;
        piece->pathAngle = s.angle;
        piece->pathDistance = s.distance;
        piece->grade = s.grade;
        Ref<TrackPeace> ref(piece);
        co_await nextFrame();
        if (ref) ref->BuildTrackPeace();
        co_await until([ref] { return !ref || !ref->generating; });
        if (ref) ref->DrawMapLines();
    }

    Routine build() {
        const Shape chain[] = {
            {120, 0, 200, 0, 0},     {200, -90, 200, 1, 0},  {60, 0, 200, 0, 0},   {200, 60, 300, -1, 0},
            {150, 0, 200, 0, 2},     {200, 45, 250, -1, -2}, {80, 0, 200, 0, 0},
        };
        TrackPeace* previous = nullptr;
        TrackPeace* first = nullptr;
        for (const Shape& s : chain) {
            TrackPeace* piece = grow(previous ? previous->connectors[1].get() : nullptr, Vec3(0.f), 0.f);
            if (!first) first = piece;
            co_await buildPiece(piece, s);
            previous = piece;
        }
        // Beside the start: a short piece, a piece further on, and a piece bent to join them.
        TrackPeace* lone = grow(nullptr, Vec3(40.f, 0.f, 0.f), 0.f);
        co_await buildPiece(lone, {30, 0, 200, 0, 0});
        TrackPeace* far = grow(nullptr, Vec3(74.47f, 0.f, 148.66f), 30.f);
        co_await buildPiece(far, {100, 0, 200, 0, 0});
        TrackPeace* joiner = grow(lone->connectors[1].get(), Vec3(0.f), 0.f);
        joiner->connPoint = far->connectors[0].get();
        joiner->connect = true;
        co_await buildPiece(joiner, {100, 0, 220, 0, 0});

        // Select the last piece of the chain: its free end offers the new-piece button.
        if (TrackSpawner* editor = TrackSpawner::instance) {
            editor->setSelection(previous);
            editor->cantPlaceTrack = false;
            if (previous && previous->trackObj)
                if (MeshRenderer* r = previous->trackObj->getComponent<MeshRenderer>()) r->setMaterial(editor->mtl_trackSel);
            for (const Ref<TrackElement>& e : editor->trackElementList)
                if (TrackElement* element = e.get()) element->ReloadConnectorUI();
            if (TBCamera* camera = editor->tbCamera.get()) {
                // Close enough to see sleepers and rails: the start of the layout and the
                // short piece beside it, with the joining piece curving away behind them.
                camera->targetPosition = Vec3(20.f, 0.f, 22.f);
                camera->distance = 32.f;
                camera->xRotation = 0.f;
                camera->yRotation = 28.f;
            }
        }
    }
};

Node* ground() {
    Node* terrain = Node::create("Terrain");
    terrain->setPosition(Vec3(0.f, -0.6f, 0.f));
    terrain->addComponent<MeshRenderer>(procedural::plane(3000.f, 3000.f, 1, 1, Vec4(0.36f, 0.5f, 0.28f, 1.f)),
                                        Material::create("mtl_ground"));
    BoxCollider* collider = terrain->addComponent<BoxCollider>();
    collider->size = Vec3(3000.f, 1.f, 3000.f);
    collider->center = Vec3(0.f, -0.5f, 0.f);
    return terrain;
}

UIJoystick* joystick() {
    Canvas* canvas = ui::addCanvas("canvas_TrackBuilder");
    Image* pad = ui::addImage(&canvas->node(), "joystick", {Vec2(0.f), Vec2(260.f, 260.f), Vec2(300.f)},
                              Vec4(1.f, 1.f, 1.f, 0.18f));
    pad->shape = Image::Shape::Circle;
    pad->node().addComponent<PointerEvents>();
    Image* knob = ui::addImage(&pad->node(), "handle", {Vec2(0.5f), Vec2(0.f), Vec2(130.f)}, Vec4(1.f, 1.f, 1.f, 0.55f));
    knob->shape = Image::Shape::Circle;
    knob->raycastTarget = false;
    UIJoystick* stick = Node::create("UIJoystick")->addComponent<UIJoystick>();
    stick->background = &pad->node();
    stick->handle = &knob->node();
    return stick;
}

}  // namespace

void buildTrackShowcase(Runtime&) {
    registerTrackContent();
    Node* sun = Node::create("Sun");
    sun->addComponent<Light>(LightType::Sun);
    sun->setRotation(math::lookRotation(Vec3(-0.3f, -0.8f, 0.5f)));
    ground();

    TrackSpawner* editor = createTrackEditorState();
    Node::create("UIManager")->addComponent<UIManager>();

    Node* focus = Node::create("TBTarget");
    Node* cameraNode = Node::create("TBCamera");
    cameraNode->setTag("MainCamera");
    Camera* camera = cameraNode->addComponent<Camera>();
    camera->farClip = 3000.f;
    camera->setLayerVisible(kMapLineLayer, false);
    cameraNode->setPosition(Vec3(0.f, 0.f, -1.f));
    TBCamera* builder = cameraNode->addComponent<TBCamera>();
    builder->target = focus;
    builder->joystick = joystick();
    builder->targetPosition = Vec3(0.f, 0.f, 60.f);
    builder->lm_default = 1u << 0;
    builder->xRotation = 35.f;
    builder->yRotation = 40.f;
    builder->minVerticalAngle = 5.f;
    builder->maxVerticalAngle = 85.f;
    editor->tbCamera = builder;

    Node::create("TrackShowcase")->addComponent<TrackShowcaseBuilder>();
}

}  // namespace rc::content
