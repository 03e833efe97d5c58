/*
 * Checks how raw finger, mouse, key and stick events turn into the per-frame state that a game
 * reads. Events sent between frames are gathered, and Input::beginFrame turns them into touches,
 * drag, pinch and axes, so each test sends its events first and then calls frame(). Scripted
 * gestures go through the same touch state as real fingers. All of this state is static and
 * shared.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace rc;

namespace {

// Resets on both sides, so a test neither inherits held keys, fingers or queued gestures nor
// leaves them behind.
struct InputTest : ::testing::Test {
    InputTest() { Input::reset(); }
    ~InputTest() override { Input::reset(); }
    void frame() { Input::beginFrame(1.0 / 30.0); }
};

}  // namespace

TEST_F(InputTest, TouchesCarryPhaseAndMovementFrameByFrame) {
    Input::fingerDown(7, Vec2(100.f, 100.f));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Touches are read by index, while the finger id stays the one given by the caller: finger 7
    // is touch 0.
    EXPECT_EQ(Input::touch(0).fingerId, 7);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::pointerPressedThisFrame());

    // Two moves in one frame add up.
    Input::fingerMove(7, Vec2(110.f, 100.f));
    Input::fingerMove(7, Vec2(130.f, 90.f));
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    // The movement is measured from the position at the last frame, (100, 100), to the newest one,
    // (130, 90).
    EXPECT_EQ(Input::touch(0).deltaPosition, Vec2(30.f, -10.f));
    EXPECT_EQ(Input::dragDelta(), Vec2(30.f, -10.f));
    EXPECT_EQ(Input::pointerPosition(), Vec2(130.f, 90.f));

    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::dragDelta(), Vec2(0.f));
    EXPECT_TRUE(Input::pointerHeld());

    Input::fingerUp(7, Vec2(140.f, 90.f));
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    EXPECT_EQ(Input::dragDelta(), Vec2(0.f));  // an ended finger no longer drags
    // An ended touch stays readable for the one frame that reports Ended, and the next frame
    // removes it.
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(InputTest, TwoFreeFingersPinchAndStopDragging) {
    Input::fingerDown(1, Vec2(400.f, 300.f));
    Input::fingerDown(2, Vec2(600.f, 300.f));
    frame();
    // Apart by 40 in total: the distance goes from 200 to 240.
    Input::fingerMove(1, Vec2(380.f, 300.f));
    Input::fingerMove(2, Vec2(620.f, 300.f));
    frame();
    EXPECT_FLOAT_EQ(Input::touchPinch(), 40.f);
    // With two free fingers down the movement counts as a pinch, so the drag stays at zero.
    EXPECT_EQ(Input::dragDelta(), Vec2(0.f));
    // Together and askew: 240 apart becomes a 30-40-50 triangle.
    Input::fingerMove(1, Vec2(470.f, 300.f));
    Input::fingerMove(2, Vec2(500.f, 340.f));
    frame();
    // The pinch is the change in distance since the last frame: 50 - 240 = -190, negative when the
    // fingers close.
    EXPECT_NEAR(Input::touchPinch(), 50.f - 240.f, 1e-3f);
    EXPECT_FLOAT_EQ(Input::pinch(), Input::touchPinch());
}

TEST_F(InputTest, FingersOwnedByTheUiNeitherPinchNorDrag) {
    Input::fingerDown(1, Vec2(100.f, 100.f));  // on the joystick
    Input::fingerDown(2, Vec2(800.f, 400.f));
    frame();
    // Called after the frame that made the touch known. The mark has to last, since finger 1 moves
    // 50 pixels in the next frame and would otherwise turn the drag into a pinch.
    Input::consumeTouch(1);
    Input::fingerMove(1, Vec2(150.f, 100.f));
    Input::fingerMove(2, Vec2(820.f, 410.f));
    frame();
    EXPECT_TRUE(Input::touch(0).consumedByUi);  // kept for the touch's life
    EXPECT_EQ(Input::touchPinch(), 0.f);
    // The other finger is the only free one: it drags.
    EXPECT_EQ(Input::dragDelta(), Vec2(20.f, 10.f));
}

TEST_F(InputTest, WheelAndRightDragStandInForThePinch) {
    Input::addWheel(1.f);
    Input::addWheel(0.5f);
    frame();
    // Wheel steps within one frame add up, here 1 + 0.5, before they are scaled to pixels.
    EXPECT_FLOAT_EQ(Input::mousePinch(), 1.5f * Input::kWheelPinchPixels);
    EXPECT_FLOAT_EQ(Input::pinch(), 1.5f * Input::kWheelPinchPixels);
    Input::addRightDrag(Vec2(5.f, -30.f));  // downward: fingers closing
    frame();
    // Only the vertical part of a right drag counts; the 5 pixels sideways are ignored.
    EXPECT_FLOAT_EQ(Input::pinch(), -30.f);
    frame();
    EXPECT_FLOAT_EQ(Input::pinch(), 0.f);  // a pinch lasts one frame
}

TEST_F(InputTest, VirtualAxesTakeTheStrongerOfKeysAndStick) {
    struct Case { Key key; float stickX; float stickZ; float x; float z; };
    // Q is bound to neither axis, so those rows show the stick alone. In the A row the key's -1
    // beats the stick's 0.4 because its size is greater, whatever the sign.
    const Case cases[] = {
        {Key::D, 0.f, 0.f, 1.f, 0.f},     {Key::Left, 0.f, 0.f, -1.f, 0.f}, {Key::W, 0.f, 0.f, 0.f, 1.f},
        {Key::Down, 0.f, 0.f, 0.f, -1.f}, {Key::Q, 0.4f, -0.7f, 0.4f, -0.7f}, {Key::A, 0.4f, 0.f, -1.f, 0.f},
        {Key::Q, 3.f, -3.f, 1.f, -1.f},  // the stick is limited to -1..1
    };
    for (const Case& c : cases) {
        // Keys stay down until released, so without this reset the key of one row would still act
        // in the next.
        Input::reset();
        Input::setKey(c.key, true);
        Input::setStickAxis("cmX", c.stickX);
        Input::setStickAxis("cmZ", c.stickZ);
        frame();
        EXPECT_FLOAT_EQ(Input::axis("cmX"), c.x);
        EXPECT_FLOAT_EQ(Input::axis("cmZ"), c.z);
    }
    Input::setScriptAxis("cmZ", 0.25f);
    // A scripted value replaces the others instead of competing with them: the last row left the
    // stick at -1, yet 0.25 is read. It also applies at once, without a new frame.
    EXPECT_FLOAT_EQ(Input::axis("cmZ"), 0.25f);
    EXPECT_FLOAT_EQ(Input::axis("unknown"), 0.f);
}

TEST_F(InputTest, ScriptedGesturesPlayAsOneFinger) {
    Input::scriptDrag(Vec2(0.f), Vec2(90.f, 0.f), 0.1);
    Input::scriptTap(Vec2(5.f));  // queued behind the drag
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    float travelled = 0;
    int frames = 0;
    // The drag is followed up to and including its Ended frame. The limit of 10 frames stops the
    // loop if that phase never comes.
    while (Input::touch(0).phase != TouchPhase::Ended && frames < 10) {
        frame();
        travelled += Input::touch(0).deltaPosition.x;
        ++frames;
    }
    EXPECT_FLOAT_EQ(travelled, 90.f);
    EXPECT_EQ(frames, 3);  // 0.1 s at 30 frames a second
    // The drag is over, but the tap still waits in the queue. It begins only in the next frame, so
    // the two never overlap as two fingers.
    EXPECT_TRUE(Input::scriptBusy());
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::touch(0).position, Vec2(5.f));
    // A tap takes two frames, one to begin and one to end, and after that the queue is empty.
    frame();
    EXPECT_FALSE(Input::scriptBusy());
}
