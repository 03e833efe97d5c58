/*
 * Checks that a track switch keeps its route number, its two rail guides, its movable rail and its
 * sign in step, and when it refuses to be thrown. The fixture creates the nodes, and build() adds
 * and wires the scripts for a chosen start route; one frame then has to run before the tests look
 * at the active guide. Wheel contacts are played by calling the trigger handlers directly, so no
 * collider has to move. The occupancy box raises and lowers the switch's load, and both a manual
 * throw and the spring switch are held back while it is above zero.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "train/devices/autoSwitch.h"
#include "train/devices/loadBox.h"
#include "train/devices/switchBox.h"
#include "train/devices/switchSign.h"

using namespace rc;

namespace {

// A switch as a level authors it: two rail guides, a movable rail, a sign with its two markers,
// an occupancy box and a spring-switch volume under the switch.
struct SwitchFixture : ::testing::Test {
    // Has to stay the first member: members are initialised in the order they are declared, and
    // the Node::create calls below should find a runtime in place.
    Runtime rt;
    Node* root = Node::create("Switch");
    Node* guide0 = Node::create("railgrabMC_0", root);
    Node* guide1 = Node::create("railgrabMC_1", root);
    Node* rail = Node::create("switchRail", root);
    Node* sign = Node::create("sign", root);
    Node* marker0 = Node::create("go0", root);
    Node* marker1 = Node::create("go1", root);
    Node* box = Node::create("loadBox", root);
    Node* spring = Node::create("autoSwitch", root);
    switchBox* sb = nullptr;
    switchSign* signScript = nullptr;
    loadBox* occupancy = nullptr;
    autoSwitch* pusher = nullptr;

    void build(int startPos) {
        // Turns the second marker away from the first, so the sign's two goals can be told apart.
        marker1->setRotation(math::angleAxis(90.f, math::up));
        // Stays open until build() returns, so it spans both adding the scripts and filling in
        // their fields.
        CreationBatch batch;
        signScript = sign->addComponent<switchSign>();
        signScript->go0 = marker0;
        signScript->go1 = marker1;
        sb = root->addComponent<switchBox>();
        sb->pos = startPos;
        sb->railgrabMC_0 = guide0;
        sb->railgrabMC_1 = guide1;
        sb->switchRail = rail;
        sb->signScript = signScript;
        // The box and the spring volume are given no pointer to the switch here; they are only
        // placed as children of its root.
        occupancy = box->addComponent<loadBox>();
        pusher = spring->addComponent<autoSwitch>();
    }
    // A collider of a passing unit, tagged as the level tags it.
    Collider& collider(const char* tag) {
        Node* n = Node::create("wheelset");
        n->setTag(tag);
        return *n->addComponent<BoxCollider>();
    }
    float railYaw() const { return math::yaw(rail->rotation()); }
};

}  // namespace

struct SwitchStart : SwitchFixture, ::testing::WithParamInterface<int> {};

TEST_P(SwitchStart, StartRouteSelectsOneGuideTurnsTheRailAndAimsTheSign) {
    const int start = GetParam();
    build(start);
    // The layers are checked before any frame has run, so they must be set by the time build()
    // returns.
    EXPECT_EQ(guide0->layer(), switchBox::kRailguideLayer);
    EXPECT_EQ(guide1->layer(), switchBox::kRailguideLayer);
    rt.runFrames(1);
    EXPECT_EQ(guide0->activeSelf(), start == 0);
    EXPECT_EQ(guide1->activeSelf(), start == 1);
    // Route 1 turns the rail by one degree, route 0 leaves it straight.
    EXPECT_NEAR(railYaw(), start == 1 ? 1.f : 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(signScript->speed, 0.1f);
    const Quat want = (start == 1 ? marker1 : marker0)->rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. The bound
    // allows a difference of roughly 0.16 degrees.
    EXPECT_GT(std::fabs(glm::dot(signScript->goal(), want)), 0.999999f);
}

INSTANTIATE_TEST_SUITE_P(Routes, SwitchStart, ::testing::Values(0, 1));

TEST_F(SwitchFixture, ThrowingSwapsGuidesTurnsTheRailAndSettlesTheSign) {
    build(0);
    rt.runFrames(1);
    // Route, guides and rail change within the call itself, with no frame in between; the sign is
    // the part that needs time.
    sb->switchTrack();
    EXPECT_EQ(sb->pos, 1);
    EXPECT_FALSE(guide0->activeSelf());
    EXPECT_TRUE(guide1->activeSelf());
    EXPECT_NEAR(railYaw(), 1.f, 1e-3f);
    EXPECT_TRUE(signScript->move);
    // The sign eases over and then stops moving, facing the route-1 marker.
    ASSERT_TRUE(rt.runUntil([&] { return !signScript->move; }, 30 * 20));
    EXPECT_NEAR(math::angleBetween(sign->rotation(), marker1->rotation()), 0.f, 0.2f);

    sb->switchTrack();
    EXPECT_EQ(sb->pos, 0);
    EXPECT_TRUE(guide0->activeSelf());
    EXPECT_FALSE(guide1->activeSelf());
    // deltaAngle wraps round the circle, so a yaw read as just under 360 still counts as zero.
    EXPECT_NEAR(std::fabs(math::deltaAngle(0.f, railYaw())), 0.f, 1e-3f);
}

TEST_F(SwitchFixture, OccupiedSwitchRefusesUntilTheTrainHasLeft) {
    build(0);
    rt.runFrames(1);
    Collider& car = collider("Untagged");
    Collider& turntableGuide = collider("TTRailgrab");
    occupancy->onTriggerEnter(car);
    occupancy->onTriggerEnter(turntableGuide);
    EXPECT_EQ(sb->load, 1) << "a turntable guide is not a train";
    sb->switchTrack();
    EXPECT_EQ(sb->pos, 0);
    EXPECT_TRUE(guide0->activeSelf());

    // The guide was not counted on entering, so its exit must not lower the load either. If it
    // did, the count would end at -1 instead of 0.
    occupancy->onTriggerExit(turntableGuide);
    occupancy->onTriggerExit(car);
    EXPECT_EQ(sb->load, 0);
    sb->switchTrack();
    EXPECT_EQ(sb->pos, 1);
}

TEST_F(SwitchFixture, SpringSwitchPushesOnlyTowardItsRouteAndNotUnderATrain) {
    build(0);
    pusher->pushPos = 1;
    rt.runFrames(1);
    Collider& wheel = collider("Untagged");

    pusher->onTriggerEnter(wheel);
    EXPECT_EQ(sb->pos, 0) << "autoPush off";

    pusher->autoPush = true;
    // Puts the same wheel in the occupancy box first, so the spring is enabled and pointed at the
    // other route, and the load alone holds it back.
    occupancy->onTriggerEnter(wheel);
    pusher->onTriggerEnter(wheel);
    EXPECT_EQ(sb->pos, 0) << "occupied";
    occupancy->onTriggerExit(wheel);

    pusher->onTriggerEnter(wheel);
    EXPECT_EQ(sb->pos, 1);
    // switchTrack goes to whichever route is not set, so the spring must compare the route with
    // pushPos first. Otherwise a second wheel would throw the switch back to 0 under the same
    // train.
    pusher->onTriggerEnter(wheel);
    EXPECT_EQ(sb->pos, 1) << "already on the pushed route: no throw back";
}
