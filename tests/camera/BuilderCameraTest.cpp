// The touch digest, the on-screen joystick and the builder camera, fed real fingers through the UI.
#include <gtest/gtest.h>

#include "camera/TBCamera.h"
#include "camera/UIJoystick.h"
#include "camera/UIManager.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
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
// Half of this, 150 pixels, is a full push of the stick, and the handle travels up to a third of
// it, 100 pixels.
constexpr float kPadSize = 300.f;

// The runtime is declared before the UI system because the latter is constructed from it. Fingers
// go in through Input and pass through the UI to the joystick, the touch digest and the camera, so
// a test acts on the screen and reads the result after a frame.
struct BuilderScreen : ::testing::Test {
    Runtime rt;
    UiSystem ui{rt};
    UIJoystick* joystick = nullptr;
    TBCamera* camera = nullptr;
    UIManager* digest = nullptr;
    Node* focus = nullptr;

    // Input is global state, so it is reset here and again in the destructor to keep a finger from
    // reaching into the next test. The closing frame lets the new components start before a test
    // touches them.
    BuilderScreen() {
        Input::reset();
        Input::setScreenSize(Vec2(1920.f, 1080.f));
        // Input is advanced at the start of the runtime's frame, so a finger event set by a test
        // takes effect in the next frame() and not at once.
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); }, 0);
        Canvas* canvas = ui::addCanvas("canvas_TrackBuilder");
        Image* pad = ui::addImage(&canvas->node(), "joystick", {Vec2(0.f), kPadCentre, Vec2(kPadSize)});
        pad->shape = Image::Shape::Circle;
        pad->node().addComponent<PointerEvents>();
        Image* knob = ui::addImage(&pad->node(), "handle", {Vec2(0.5f), Vec2(0.f), Vec2(120.f)});
        // The knob lies on top of the pad's centre and would otherwise catch the finger in place
        // of the pad.
        knob->raycastTarget = false;
        joystick = Node::create("stick")->addComponent<UIJoystick>();
        joystick->background = &pad->node();
        joystick->handle = &knob->node();

        digest = Node::create("UIManager")->addComponent<UIManager>();
        focus = Node::create("TBTarget");
        Node* cam = Node::create("TBCamera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        cam->setPosition(Vec3(0.f, 0.f, -10.f));
        camera = cam->addComponent<TBCamera>();
        camera->target = focus;
        camera->joystick = joystick;
        frame();
    }
    ~BuilderScreen() override { Input::reset(); }
    void frame(int n = 1) { rt.runFrames(n); }
    Vec2 handleAt() const { return joystick->handle->getComponent<RectTransform>()->anchoredPosition; }
};
}  // namespace

TEST_F(BuilderScreen, JoystickDirectionIsClampedToTheEdgeAndResetsOnRelease) {
    // 75 of the 150 pixels from centre to edge gives a direction of 0.5.
    Input::fingerDown(0, kPadCentre + Vec2(75.f, 0.f));  // half way to the right edge
    frame();
    EXPECT_NEAR(joystick->GetInputDirection().x, 0.5f, 1e-4f);
    EXPECT_NEAR(joystick->GetInputDirection().y, 0.f, 1e-4f);
    // The offset is about 424 pixels long and is cut back to length 1 along its own direction,
    // leaving about 0.707 on each axis. The handle then stands about 70.7 pixels out on each axis.
    Input::fingerMove(0, kPadCentre + Vec2(300.f, 300.f));  // far beyond the corner
    frame();
    EXPECT_NEAR(glm::length(joystick->GetInputDirection()), 1.f, 1e-4f);
    EXPECT_NEAR(joystick->GetInputDirection().x, joystick->GetInputDirection().y, 1e-4f);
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
        // Swings by one pixel so that the finger really moves every frame. If the touch on the pad
        // counted as free, these moves would turn the camera.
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
    // The press gets a frame of its own, so that the following move is measured from where the
    // finger went down.
    frame();
    Input::fingerMove(1, Vec2(1250.f, 630.f));
    frame();
    // The drag of 50 by 30 pixels turns the camera by 50 / 5 = 10 and 30 / 3 = 10, while the
    // digest reports 50 times 0.25 = 12.5.
    EXPECT_NEAR(camera->xRotation, 50.f / 5.f, 1e-3f);
    EXPECT_NEAR(camera->yRotation, 30.f / 3.f, 1e-3f);
    EXPECT_NEAR(digest->inputX, 50.f * 0.25f, 1e-3f);
    EXPECT_EQ(camera->distance, 25.f) << "two fingers, one on a control: no zoom";
}

TEST_F(BuilderScreen, TwoFreeFingersPinchTheDistanceWithinItsRange) {
    // The fingers start 400 pixels apart. Spreading to 600 asks for a nearer view, but the
    // distance is already at its least, 25. Closing to 200 is a change of 400 pixels, and at a
    // tenth of a unit per pixel that adds 40.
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
    // The gap jumps between 1000 and 200 pixels, a wish for 80 units of distance each frame. From
    // 65 the first spread would go below zero if the near limit did not hold.
    for (int i = 0; i < 20; ++i) {
        Input::fingerMove(0, Vec2(i % 2 ? 900.f : 500.f, 500.f));
        Input::fingerMove(1, Vec2(i % 2 ? 1100.f : 1500.f, 500.f));
        frame();
    }
    EXPECT_LE(camera->distance, 200.f);
    EXPECT_GE(camera->distance, 25.f);
}

TEST_F(BuilderScreen, PitchStaysWithinItsLimitsWhateverTheDrag) {
    Input::fingerDown(0, Vec2(1000.f, 100.f));
    frame();
    for (int i = 1; i <= 10; ++i) {
        // Steps of 90 pixels are worth 30 degrees each, 300 in all, so the drag keeps pushing
        // after the limit is reached. The second loop goes on from y 1000, where this one ends, so
        // there is no jump between them.
        Input::fingerMove(0, Vec2(1000.f, 100.f + 90.f * static_cast<float>(i)));
        frame();
    }
    EXPECT_EQ(camera->yRotation, camera->maxVerticalAngle);
    for (int i = 1; i <= 20; ++i) {
        Input::fingerMove(0, Vec2(1000.f, 1000.f - 90.f * static_cast<float>(i)));
        frame();
    }
    EXPECT_EQ(camera->yRotation, camera->minVerticalAngle);
}

TEST_F(BuilderScreen, FarFocusArrivesInOneFrameThenSettles) {
    // Only the wished point is set; the focus node is moved by the camera. One frame brings it to
    // within a unit of the target, and two more put it exactly there.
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
    // Both coordinates lie outside the limit of 3600 and on opposite sides, so the two ends of the
    // range are checked at once.
    camera->targetPosition = Vec3(5000.f, 0.f, -9000.f);
    frame();
    EXPECT_EQ(camera->targetPosition.x, 3600.f);
    EXPECT_EQ(camera->targetPosition.z, -3600.f);
}

TEST_F(BuilderScreen, PanningOverAHoleInTheGroundKeepsTheFocusHeight) {
    // The fixture builds no ground, so panning finds nothing below to take a height from and must
    // keep the 7 given here. The sideways movement is checked too, to show that the pan did take
    // place.
    camera->targetPosition = Vec3(0.f, 7.f, 0.f);
    Input::fingerDown(0, kPadCentre + Vec2(140.f, 0.f));
    frame(5);
    EXPECT_EQ(camera->targetPosition.y, 7.f);
    EXPECT_GT(std::fabs(camera->targetPosition.x), 1.f);
}
