// Taps on the world: the pointer never reaches it from the driving controls' corners, touches do,
// and the hit collider's tag picks the action.
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"

using namespace rc;

namespace {

// Puts a camera in front of a wall-sized collider and checks what gpControl does with taps at
// chosen screen points. The constructor prepares input, camera and wall, tapAt plays one press and
// release, and the tests read the outcome from gp's fields or from which nodes are active. Input
// is static state shared between tests, so it is reset at both ends. The runtime is declared first
// so that it exists before gp's initialiser creates a node.
struct TapTest : ::testing::Test {
    Runtime rt;
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    Node* box = nullptr;

    TapTest() {
        Input::reset();
        Input::setScreenSize(Vec2(1280.f, 720.f));
        rt.addSystem(SystemPhase::Input, [this] { Input::beginFrame(rt.unscaledDeltaTime()); });
        Node* cam = Node::create("cam_Gameplay");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        gp->touchMask = 1u << 0;
        // A wall in front of the camera that fills the whole view, two levels below its owner.
        Node* owner = Node::create("lockedBox");
        Node* mid = Node::create("shell", owner);
        box = Node::create("lock", mid);
        box->setPosition(Vec3(0.f, 0.f, 10.f));
        BoxCollider* c = box->addComponent<BoxCollider>();
        c->size = Vec3(200.f, 200.f, 1.f);
        box->setTag("Lock");
        rt.runFrames(2);
    }
    ~TapTest() override { Input::reset(); }

    // Clears lbContainer first, so a box found by an earlier tap cannot count as a hit for this
    // one. The pin test ignores the result and looks at the panel and the clamp instead.
    bool tapAt(Vec2 p) {
        gp->lbContainer.reset();
        Input::fingerDown(0, p);
        rt.runFrames(1);
        Input::fingerUp(0, p);
        rt.runFrames(2);
        return static_cast<bool>(gp->lbContainer);
    }
};

TEST_F(TapTest, PointerTapsInTheControlCornersNeverReachTheWorld) {
    gp->pointerTaps = true;
    EXPECT_FALSE(tapAt(Vec2(40.f, 40.f)));
    EXPECT_FALSE(tapAt(Vec2(1240.f, 200.f)));
    // The blocked areas are corners, not whole strips: x 40 is refused at y 40 but accepted at y
    // 400.
    EXPECT_TRUE(tapAt(Vec2(640.f, 100.f)));
    EXPECT_TRUE(tapAt(Vec2(40.f, 400.f)));
    EXPECT_EQ(gp->lbContainer->name(), "lockedBox") << "the hit collider's grandparent is the box";
}

TEST_F(TapTest, TouchesReachTheWorldEverywhere) {
    gp->pointerTaps = false;
    EXPECT_TRUE(tapAt(Vec2(40.f, 40.f)));
    EXPECT_TRUE(tapAt(Vec2(1240.f, 200.f)));
}

TEST_F(TapTest, UntaggedOrFarCollidersDoNothing) {
    gp->pointerTaps = true;
    box->setTag("Untagged");
    EXPECT_FALSE(tapAt(Vec2(640.f, 360.f)));
    box->setTag("Lock");
    box->setPosition(Vec3(0.f, 0.f, 150.f));  // beyond the 100 m tap ray
    rt.runFrames(1);
    EXPECT_FALSE(tapAt(Vec2(640.f, 360.f)));
}

TEST_F(TapTest, APinTapInARouteLevelOnlyShowsTheMessage) {
    gp->pointerTaps = true;
    gp->lvlType = 2;
    Node* panel = Node::create("pnl_MSG");
    panel->setActive(false);
    gp->pnl_MSG = panel;
    gp->txt_MSG = Node::create("txt_MSG", panel)->addComponent<Text>();
    Node* clamp = box->parent()->parent();  // the pin sits in the clamp's "ZoneTrigger"
    box->setTag("Pin");
    tapAt(Vec2(640.f, 360.f));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(gp->txt_MSG->text, "Splitting your train here is not allowed");
    EXPECT_TRUE(clamp->activeSelf());
    // The message case has to come first: this second tap deactivates the clamp, and the tapped
    // wall hangs beneath it.
    gp->lvlType = 0;
    tapAt(Vec2(640.f, 360.f));
    EXPECT_FALSE(clamp->activeSelf()) << "elsewhere the pin's clamp opens";
}

}  // namespace
