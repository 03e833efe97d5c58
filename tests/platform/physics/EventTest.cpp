// Contact and trigger events: when they fire, who hears them, and what they carry.
#include "PhysicsFixture.h"

using namespace rc;

namespace {

using EventTest = test::PhysicsFixture;

// A kinematic sphere (radius 0.5) moved 0.1 m a step along x toward a static trigger box whose
// near face is at x = 0: the shapes first overlap once the sphere's centre passes x = -0.5.
TEST_F(EventTest, TriggerEnterAndExitFireInTheStepTheShapesStartAndStopOverlapping) {
    Node* zone = node("zone", Vec3(1.f, 0.f, 0.f));
    box(zone, Vec3(2.f, 2.f, 2.f), true);
    auto* zoneLog = zone->addComponent<test::EventLog>();

    Node* carrier = node("carrier", Vec3(-2.05f, 0.f, 0.f));
    body(carrier, 1.f)->isKinematic = true;
    Node* ball = node("ball", Vec3(0.f), carrier);  // the collider sits on a child of the body
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    auto* ballLog = ball->addComponent<test::EventLog>();
    auto* carrierLog = carrier->addComponent<test::EventLog>();

    std::uint64_t overlapStep = 0, clearStep = 0;
    for (int i = 0; i < 60; ++i) {
        carrier->setPosition(carrier->position() + Vec3(0.1f, 0.f, 0.f));
        const float x = carrier->position().x;
        const std::uint64_t step = rt.physicsStepCount();  // as the handlers see it during the step
        steps(1);
        if (!overlapStep && x > -0.5f) overlapStep = step;
        if (overlapStep && !clearStep && x > 2.5f) clearStep = step;
    }
    ASSERT_EQ(zoneLog->count("enter"), 1);
    ASSERT_EQ(zoneLog->count("exit"), 1);
    EXPECT_EQ(zoneLog->first("enter")->step, overlapStep);
    EXPECT_EQ(zoneLog->first("exit")->step, clearStep);
    EXPECT_EQ(zoneLog->first("enter")->other, "ball");
    EXPECT_EQ(zoneLog->count("stay"), static_cast<int>(clearStep - overlapStep - 1));
    // The other side hears it too, on the collider's node and on its body's node.
    for (const test::EventLog* log : {ballLog, carrierLog}) {
        ASSERT_EQ(log->count("enter"), 1);
        EXPECT_EQ(log->first("enter")->other, "zone");
        EXPECT_EQ(log->first("enter")->step, overlapStep);
        EXPECT_EQ(log->count("exit"), 1);
    }
}

TEST_F(EventTest, ContactBeginCarriesTheApproachSpeedTakenBeforeTheImpact) {
    Physics::setGravity(Vec3(0.f));
    PhysicMaterial rubber;
    rubber.bounciness = 1.f;
    rubber.bounceCombine = PhysicMaterialCombine::Maximum;
    Node* wall = node("wall", Vec3(5.f, 0.f, 0.f));
    box(wall, Vec3(1.f, 4.f, 4.f))->setMaterial(rubber);
    auto* wallLog = wall->addComponent<test::EventLog>();
    Node* cart = node("cart", Vec3(0.f));
    box(cart, Vec3(1.f));
    RigidBody* rb = body(cart, 100.f);
    auto* cartLog = cart->addComponent<test::EventLog>();
    rb->setVelocity(Vec3(6.f, 0.f, 0.f));
    seconds(1.5);
    ASSERT_EQ(cartLog->count("begin"), 1);
    const auto* hit = cartLog->first("begin");
    EXPECT_EQ(hit->other, "wall");
    EXPECT_NEAR(hit->relativeVelocity.x, 6.f, 0.01f) << "the speed before the step, not after the bounce";
    EXPECT_GE(hit->points, 1u);
    EXPECT_NEAR(hit->normal.x, -1.f, 0.05f) << "from the wall toward the cart";
    ASSERT_EQ(wallLog->count("begin"), 1);
    EXPECT_NEAR(wallLog->first("begin")->relativeVelocity.x, -6.f, 0.01f);
    // The rubber wall (its bounce wins by the Maximum rule) sends the cart back at the same speed.
    EXPECT_NEAR(rb->velocity().x, -6.f, 0.1f);
    EXPECT_EQ(cartLog->count("end"), 1);
}

TEST_F(EventTest, DisablingAColliderEndsItsOverlapsForTheOtherSide) {
    Node* zone = node("zone");
    BoxCollider* trigger = box(zone, Vec3(4.f), true);
    auto* zoneLog = zone->addComponent<test::EventLog>();
    Node* crate = node("crate", Vec3(0.f, 0.f, 0.f));
    box(crate, Vec3(1.f));
    RigidBody* rb = body(crate, 1.f);
    rb->useGravity = false;
    auto* crateLog = crate->addComponent<test::EventLog>();
    steps(2);
    ASSERT_EQ(crateLog->count("enter"), 1);
    // The crate's node goes inactive: the zone hears it leave; the crate's own components are
    // not called while inactive.
    crate->setActive(false);
    steps(1);
    EXPECT_EQ(zoneLog->count("exit"), 1);
    EXPECT_EQ(crateLog->count("exit"), 0);
    crate->setActive(true);
    steps(1);
    EXPECT_EQ(zoneLog->count("enter"), 2);
    // Disabling the trigger component: the crate hears the exit.
    trigger->setEnabled(false);
    steps(1);
    EXPECT_EQ(crateLog->count("exit"), 1);
    // Destroying the crate tells the zone at once.
    trigger->setEnabled(true);
    steps(1);
    ASSERT_EQ(zoneLog->count("enter"), 3);
    destroy(crate);
    steps(1);
    EXPECT_EQ(zoneLog->count("exit"), 3);
}

// Two crates resting side by side on a floor, each with a trigger that reaches into the other's:
// asleep, their triggers go on reporting the overlap every step, and once one crate is pushed
// away the overlap ends on both sides.
TEST_F(EventTest, TriggersOfSleepingBodiesKeepTheirOverlapUntilOneMoves) {
    floor();
    Node* crates[2];
    test::EventLog* logs[2];
    for (int i = 0; i < 2; ++i) {
        crates[i] = node(i ? "right" : "left", Vec3(i ? 0.6f : -0.6f, 0.5f, 0.f));
        body(crates[i], 10.f);
        box(crates[i], Vec3(1.f, 1.f, 1.f));
        Node* zone = node("zone", Vec3(i ? -0.4f : 0.4f, 0.f, 0.f), crates[i]);
        box(zone, Vec3(0.5f, 0.5f, 0.5f), true);
        logs[i] = zone->addComponent<test::EventLog>();
    }
    seconds(3.0);
    ASSERT_TRUE(crates[0]->getComponent<RigidBody>()->isSleeping());
    ASSERT_TRUE(crates[1]->getComponent<RigidBody>()->isSleeping());
    for (test::EventLog* log : logs) {
        ASSERT_EQ(log->count("enter"), 1);
        log->entries.clear();
    }
    steps(10);
    for (test::EventLog* log : logs) {
        EXPECT_EQ(log->count("stay"), 10);
        EXPECT_EQ(log->count("exit"), 0);
    }
    crates[1]->getComponent<RigidBody>()->setVelocity(Vec3(3.f, 0.f, 0.f));
    seconds(1.0);
    for (test::EventLog* log : logs) EXPECT_EQ(log->count("exit"), 1);
}

TEST_F(EventTest, StaticCollidersNeverReportEachOther) {
    // Two static colliders overlapping, and a static trigger over static ground: nothing reports.
    Node* ground = floor();
    Node* zone = node("zone", Vec3(0.f, 0.f, 0.f));
    box(zone, Vec3(3.f), true);
    auto* zoneLog = zone->addComponent<test::EventLog>();
    auto* groundLog = ground->addComponent<test::EventLog>();
    steps(5);
    EXPECT_TRUE(zoneLog->entries.empty());
    EXPECT_TRUE(groundLog->entries.empty());
}

}  // namespace
