// The touch digest, the on-screen joystick and the builder camera, fed real fingers through the UI.
#include <gtest/gtest.h>

#include <functional>

#include "camera/TBCamera.h"
#include "camera/UIJoystick.h"
#include "camera/UIManager.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiSystem.h"

using namespace rc;

namespace {
// A 300x300 pad centred at (300, 300) on a 1920x1080 screen (reference pixels = pixels).
constexpr Vec2 kPadCentre{300.f, 300.f};
// Half of this, 150 pixels, is the stick's full throw: the pad's edge counts as 1.
constexpr float kPadSize = 300.f;

// The runtime is declared before the UI system that is built on it. The pointers are filled in by
// the constructor.
struct BuilderScreen : ::testing::Test {
    Runtime rt;
    UiSystem ui{rt};
    UIJoystick* joystick = nullptr;
    TBCamera* camera = nullptr;
    UIManager* digest = nullptr;
    Node* focus = nullptr;

    BuilderScreen() {
        // Input is static state shared by all tests in the process, so it is cleared here and
        // again in the destructor; a finger left down by one test would otherwise reach the next.
        Input::reset();
        Input::setScreenSize(Vec2(1920.f, 1080.f));
        // Fingers are posted between frames, and this step at the start of each frame takes them
        // in. That is why the tests run a frame after each change they want noticed.
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
        Canvas* canvas = ui::addCanvas("canvas_TrackBuilder");
        Image* pad = ui::addImage(&canvas->node(), "joystick", {Vec2(0.f), kPadCentre, Vec2(kPadSize)});
        pad->shape = Image::Shape::Circle;
        pad->node().addComponent<PointerEvents>();
        Image* knob = ui::addImage(&pad->node(), "handle", {Vec2(0.5f), Vec2(0.f), Vec2(120.f)});
        // The knob lies over the middle of the pad; as no raycast target it lets the touch through
        // to the pad, which carries the pointer events.
        knob->raycastTarget = false;
        joystick = Node::create("stick")->addComponent<UIJoystick>();
        joystick->background = &pad->node();
        joystick->handle = &knob->node();

        digest = Node::create("UIManager")->addComponent<UIManager>();
        focus = Node::create("TBTarget");
        Node* cam = Node::create("TBCamera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->setPosition(Vec3(0.f, 10.f, -10.f));  // 45 degrees over the focus point
        camera = cam->addComponent<TBCamera>();
        camera->target = focus;
        camera->joystick = joystick;
        // One frame without fingers, so the first touch of a test meets components that have
        // already run.
        frame();
    }
    ~BuilderScreen() override { Input::reset(); }
    void frame(int n = 1) { rt.runFrames(n); }
    // The knob is anchored at the middle of the pad, so this is its offset from the pad's centre,
    // zero at rest.
    Vec2 handleAt() const { return joystick->handle->getComponent<RectTransform>()->anchoredPosition; }
};
}  // namespace

TEST_F(BuilderScreen, JoystickDirectionIsClampedToTheEdgeAndResetsOnRelease) {
    // 75 of the 150 pixels from centre to edge give 0.5.
    Input::fingerDown(0, kPadCentre + Vec2(75.f, 0.f));  // half way to the right edge
    frame();
    EXPECT_NEAR(joystick->GetInputDirection().x, 0.5f, 1e-4f);
    EXPECT_NEAR(joystick->GetInputDirection().y, 0.f, 1e-4f);
    Input::fingerMove(0, kPadCentre + Vec2(300.f, 300.f));  // far beyond the corner
    frame();
    // The raw offset is (2, 2) in units of the throw. It is shortened to length 1 and keeps its
    // direction, so each axis reads about 0.707.
    EXPECT_NEAR(glm::length(joystick->GetInputDirection()), 1.f, 1e-4f);
    EXPECT_NEAR(joystick->GetInputDirection().x, joystick->GetInputDirection().y, 1e-4f);
    // The knob travels at most a third of the pad's size, 100 pixels, less than the finger may; at
    // this diagonal it sits about 70.7 pixels out on each axis.
    EXPECT_NEAR(handleAt().x, joystick->GetInputDirection().x * kPadSize / 3.f, 1e-3f);
    Input::fingerUp(0, kPadCentre + Vec2(300.f, 300.f));
    frame();
    EXPECT_EQ(joystick->GetInputDirection(), Vec2(0.f));
    EXPECT_EQ(handleAt(), Vec2(0.f));
}

TEST_F(BuilderScreen, FingerOnTheJoystickPansButNeitherOrbitsNorLooks) {
    const Vec3 before = camera->targetPosition;
    Input::fingerDown(0, kPadCentre + Vec2(0.f, 140.f));  // stick pushed forward
    frame();
    for (int i = 0; i < 10; ++i) {
        // The finger shifts by one pixel each frame, so there is movement that would turn the
        // camera if this touch were taken for a free one.
        Input::fingerMove(0, kPadCentre + Vec2(0.f, 140.f + static_cast<float>(i % 2)));
        frame();
    }
    EXPECT_EQ(camera->xRotation, 0.f);
    EXPECT_EQ(camera->yRotation, 0.f);
    EXPECT_EQ(digest->inputX, 0.f);
    EXPECT_EQ(digest->inputY, 0.f);
    EXPECT_GT(glm::length(camera->targetPosition - before), 1.f) << "the joystick pans the focus point";

    // A second finger elsewhere is the only free touch: it orbits, and it is the look input.
    Input::fingerDown(1, Vec2(1200.f, 600.f));
    frame();
    // The frame before this fixed the finger's starting point, so only these 50 and 30 pixels
    // count. The camera turns 10 degrees on each axis (50 / 5 and 30 / 3), while the digest
    // applies its own factor, 50 * 0.25 = 12.5.
    Input::fingerMove(1, Vec2(1250.f, 630.f));
    frame();
    EXPECT_NEAR(camera->xRotation, 50.f / 5.f, 1e-3f);
    EXPECT_NEAR(camera->yRotation, 30.f / 3.f, 1e-3f);
    EXPECT_NEAR(digest->inputX, 50.f * 0.25f, 1e-3f);
    EXPECT_EQ(camera->distance, 25.f) << "two fingers, one on a control: no zoom";
}

TEST_F(BuilderScreen, TwoFreeFingersPinchTheDistanceWithinItsRange) {
    // The gap between the fingers drives the zoom, a tenth of a metre per pixel. It starts at 400
    // pixels; widening it to 600 asks for a distance below 25 and is cut off there. Closing it to
    // 200 then adds 400 / 10 = 40, counted from the clamped 25 and not from the refused value.
    Input::fingerDown(0, Vec2(800.f, 500.f));
    Input::fingerDown(1, Vec2(1200.f, 500.f));
    frame();
    Input::fingerMove(0, Vec2(700.f, 500.f));
    Input::fingerMove(1, Vec2(1300.f, 500.f));  // apart by 200 px: zoom in
    frame();
    EXPECT_EQ(camera->distance, 25.f) << "clamped at the near end";
    EXPECT_EQ(camera->xRotation, 0.f);
    Input::fingerMove(0, Vec2(900.f, 500.f));
    Input::fingerMove(1, Vec2(1100.f, 500.f));  // together by 400 px
    frame();
    EXPECT_NEAR(camera->distance, 25.f + 40.f, 1e-3f);
    EXPECT_NEAR(digest->inputZ, 400.f * 0.25f, 1e-3f) << "closing fingers move the view away";
    // The gap swings between 1000 and 200 pixels, 800 a frame, pushing the distance against its
    // near end again and again.
    for (int i = 0; i < 20; ++i) {
        Input::fingerMove(0, Vec2(i % 2 ? 900.f : 500.f, 500.f));
        Input::fingerMove(1, Vec2(i % 2 ? 1100.f : 1500.f, 500.f));
        frame();
    }
    EXPECT_LE(camera->distance, 200.f);
    EXPECT_GE(camera->distance, 25.f);
}

// Drags `frames` frames of `step` pixels each with one finger from the screen's middle.
void dragFor(BuilderScreen& s, Vec2 step, int frames, const std::function<void()>& eachFrame = {}) {
    // The screen's middle is well clear of the pad, which ends at 450 pixels, so the finger counts
    // as a free touch.
    Vec2 at(960.f, 540.f);
    Input::fingerDown(0, at);
    s.frame();
    for (int i = 0; i < frames; ++i) {
        at += step;
        Input::fingerMove(0, at);
        s.frame();
        if (eachFrame) eachFrame();
    }
    // Lifted at the end, so that the next drag begins as a new touch and its jump back to the
    // middle is not read as movement.
    Input::fingerUp(0, at);
    s.frame();
}

TEST_F(BuilderScreen, PitchStaysWithinItsLimitsAndTheOrbitAboveTheFocusHorizon) {
    // Each way far: the pitch stops at its limit or where the orbit meets the band's edge, never
    // under the focus point nor over the top.
    float reached[2] = {0.f, 0.f};
    for (int way = 0; way < 2; ++way) {
        // 20 frames of 90 pixels at a third of a degree each ask for 600 degrees of pitch, far
        // more than either limit allows.
        const float dy = way == 0 ? 90.f : -90.f;
        dragFor(*this, Vec2(0.f, dy), 20, [&] {
            // A failed ASSERT returns from this lambda only; the drag and the rest of the test go
            // on.
            ASSERT_GE(camera->yRotation, camera->minVerticalAngle);
            ASSERT_LE(camera->yRotation, camera->maxVerticalAngle);
            // Pitch is relative to the camera's starting offset, while elevation is the orbit's
            // angle over the focus point's horizon. Both have limits, and the tighter one stops
            // the drag.
            const float e = camera->elevationAt(camera->yRotation);
            ASSERT_GE(e, TBCamera::kMinElevation - 0.01f);
            ASSERT_LE(e, TBCamera::kMaxElevation + 0.01f);
        });
        // Which drag direction climbs is left open: the two ends are sorted with min and max
        // below.
        reached[way] = camera->elevationAt(camera->yRotation);
    }
    // One way ends at the low edge, the other at the high one.
    EXPECT_NEAR(std::min(reached[0], reached[1]), TBCamera::kMinElevation, 0.05f);
    EXPECT_NEAR(std::max(reached[0], reached[1]), TBCamera::kMaxElevation, 0.05f);
    // Whichever way the elevation climbs, the plain pitch limits still hold it.
    const float down = camera->yRotation;
    // The allowed range shrinks to a single pitch 3 degrees from the present one. Small drags both
    // ways may leave the pitch where it is or bring it towards that value, never past it or
    // further away.
    camera->minVerticalAngle = down + 3.f;
    camera->maxVerticalAngle = down + 3.f;
    dragFor(*this, Vec2(0.f, 5.f), 1);
    dragFor(*this, Vec2(0.f, -5.f), 1);
    EXPECT_GE(camera->yRotation, down - 1e-3f);
    EXPECT_LE(camera->yRotation, down + 3.f + 1e-3f);
}

TEST_F(BuilderScreen, AnOrbitStartedUnderTheBandMayOnlyClimbBackIntoIt) {
    camera->offset = Vec3(0.f, -1.f, -1.f);  // 45 degrees under the focus point's horizon
    const float start = camera->elevationAt(0.f);
    ASSERT_LT(start, 0.f);
    // limitPitch takes the present pitch and the wanted one and returns what is allowed. From -45
    // degrees, one of these turns climbs to -15, allowed although still under the band; the other
    // would sink to -75 and is held at the start.
    const float p = camera->limitPitch(0.f, 30.f);
    const float q = camera->limitPitch(0.f, -30.f);
    const float climbed = std::max(camera->elevationAt(p), camera->elevationAt(q));
    const float sank = std::min(camera->elevationAt(p), camera->elevationAt(q));
    EXPECT_NEAR(climbed, start + 30.f, 0.05f);
    EXPECT_NEAR(sank, start, 1e-3f) << "a turn further down is refused";
}

TEST_F(BuilderScreen, FarFocusArrivesInOneFrameThenSettles) {
    // About 985 m from the focus point. One frame covers all but the last metre, and the following
    // two close that exactly.
    camera->targetPosition = Vec3(900.f, 5.f, -400.f);
    frame();
    EXPECT_NEAR(math::distance(focus->position(), camera->targetPosition), 1.f, 1e-3f);
    frame(2);
    EXPECT_EQ(focus->position(), camera->targetPosition);
    // The camera follows, looking at the focus point from `distance` away once it has caught up.
    frame(90);
    const Node& cam = camera->node();
    EXPECT_NEAR(math::distance(cam.position(), focus->position()), camera->distance, 0.05f);
    EXPECT_GT(glm::dot(cam.forward(), glm::normalize(focus->position() - cam.position())), 0.999f);
}

TEST_F(BuilderScreen, FocusIsKeptInsideTheWorld) {
    camera->targetPosition = Vec3(5000.f, 0.f, -9000.f);
    frame();
    // The limit of 3600 m each way is written back into targetPosition itself, so later panning
    // starts from the edge.
    EXPECT_EQ(camera->targetPosition.x, 3600.f);
    EXPECT_EQ(camera->targetPosition.z, -3600.f);
}

TEST_F(BuilderScreen, PanningOverAHoleInTheGroundKeepsTheFocusHeight) {
    camera->targetPosition = Vec3(0.f, 7.f, 0.f);
    // This fixture has no colliders at all, so there is no ground to take a height from and the 7
    // m set above has to survive the pan.
    Input::fingerDown(0, kPadCentre + Vec2(140.f, 0.f));
    frame(5);
    EXPECT_EQ(camera->targetPosition.y, 7.f);
    EXPECT_GT(std::fabs(camera->targetPosition.x), 1.f);
}

namespace {
// The builder camera over uneven ground: a flat plain with a 12 m high ridge behind the focus
// point, in the ground layers the camera keeps clear of.
struct BuilderOverGround : BuilderScreen {
    static constexpr float kRidgeTop = 12.f;
    BuilderOverGround() {
        Node* plain = Node::create("plain");
        BoxCollider* box = plain->addComponent<BoxCollider>();
        box->size = Vec3(2000.f, 1.f, 2000.f);
        box->center = Vec3(0.f, -0.5f, 0.f);
        Node* ridge = Node::create("ridge");
        BoxCollider* hill = ridge->addComponent<BoxCollider>();
        hill->size = Vec3(400.f, kRidgeTop, 30.f);
        // The ridge runs from z = -45 to z = -15 with its foot at 0, level with the top of the
        // plain. The camera starts at z = -10, just in front of it.
        hill->center = Vec3(0.f, kRidgeTop * 0.5f, -30.f);
        // A bit mask with layer 0 set, the layer of the two boxes, which are given no other.
        camera->lm_default = 1u << 0;
        frame();
    }
    float groundUnderCamera() const {
        RaycastHit hit;
        const Vec3 at = camera->node().position();
        // An independent measure of the ground, cast from far above the ridge straight down. With
        // no hit it falls back to 0, the height of the plain.
        return Physics::raycast(Vec3(at.x, 500.f, at.z), Vec3(0.f, -1.f, 0.f), hit, 1000.f) ? hit.point.y : 0.f;
    }
};
}  // namespace

TEST_F(BuilderOverGround, LongDragsEveryWayKeepTheCameraOverTheGroundLookingAtItsTarget) {
    const Vec2 ways[] = {{0.f, 1.f}, {0.f, -1.f}, {1.f, 0.f}, {-1.f, 0.f}, {1.f, 1.f}, {-1.f, 1.f}, {1.f, -1.f}, {-1.f, -1.f}};
    for (const Vec2 way : ways) {
        SCOPED_TRACE(::testing::Message() << "drag " << way.x << "," << way.y);
        // Each way asks for 2400 pixels, several full turns, and starts from wherever the last one
        // left the camera, so many combinations of angles are passed through.
        dragFor(*this, way * 80.f, 30, [&] {
            const Vec3 at = camera->node().position();
            // There are two floors, the ground right under the camera and the focus point's own
            // height. Both must hold in every frame of the drag, not just once it has settled.
            ASSERT_GE(at.y, groundUnderCamera() + TBCamera::kGroundClearance - 1e-3f);
            ASSERT_GE(at.y, focus->position().y + TBCamera::kGroundClearance - 1e-3f);
        });
        // The camera trails behind its goal, so it gets 60 still frames to catch up before its aim
        // is checked.
        frame(60);
        const Node& cam = camera->node();
        EXPECT_GE(cam.position().y, groundUnderCamera() + TBCamera::kGroundClearance - 1e-3f);
        EXPECT_GT(glm::dot(cam.forward(), glm::normalize(focus->position() - cam.position())), 0.999f);
        EXPECT_GT(cam.up().y, 0.f) << "never upside down";
    }
    // Low on the ridge side: the ridge, not the focus point's plain, sets the floor.
    camera->xRotation = 0.f;
    // Asks for 160 degrees each way and takes whichever allowed pitch gives the lower orbit, so
    // the test needn't know which sign leads down.
    const float a = camera->limitPitch(camera->yRotation, camera->yRotation + 160.f);
    const float b = camera->limitPitch(camera->yRotation, camera->yRotation - 160.f);
    camera->yRotation = camera->elevationAt(a) < camera->elevationAt(b) ? a : b;
    frame(90);
    // The low orbit alone would pass below the crest, so the height found is the floor itself: 12
    // m plus the clearance.
    EXPECT_NEAR(camera->node().position().y, kRidgeTop + TBCamera::kGroundClearance, 0.05f);
    EXPECT_LT(camera->node().position().z, -15.f) << "the camera is over the ridge";
}
