// Rigid bodies under real steps: gravity, rest, the force modes, kinematic moves, compound bodies,
// centre of mass and sleeping.
#include <cmath>

#include "PhysicsFixture.h"

using namespace rc;

namespace {

using BodyTest = test::PhysicsFixture;

TEST_F(BodyTest, ABodyFallsAtGAndComesToRestOnTheFloor) {
    floor();
    Node* n = node("crate", Vec3(0.f, 20.f, 0.f));
    box(n, Vec3(1.f));
    RigidBody* rb = body(n, 50.f);
    seconds(1.0);
    // Free fall for one second: v = g t, and about g t^2 / 2 lost in height.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.02f);
    EXPECT_NEAR(n->position().y, 20.f - 0.5f * 9.81f, 0.15f);
    seconds(3.0);
    EXPECT_NEAR(n->position().y, 0.5f, 0.03f) << "rests on the floor top";
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    seconds(3.0);
    EXPECT_TRUE(rb->isSleeping()) << "a body at rest falls asleep";
    rb->addForce(Vec3(0.f, 5000.f, 0.f), ForceMode::Impulse);
    EXPECT_FALSE(rb->isSleeping());
    steps(1);
    EXPECT_GT(n->position().y, 0.6f);
}

TEST_F(BodyTest, ForceModesChangeTheVelocityAsTheirUnitsSay) {
    Physics::setGravity(Vec3(0.f));
    struct Case {
        ForceMode mode;
        bool relative;
        float expectedChange;  // m/s along the world x axis after one step, for an input of 10
    } cases[] = {
        {ForceMode::Force, false, 10.f * 0.02f / 4.f},
        {ForceMode::Acceleration, false, 10.f * 0.02f},
        {ForceMode::Impulse, false, 10.f / 4.f},
        {ForceMode::VelocityChange, false, 10.f},
        {ForceMode::Impulse, true, 10.f / 4.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.relative);
        Node* n = node("probe", Vec3(0.f, 10.f, 0.f));
        box(n, Vec3(1.f));
        RigidBody* rb = body(n, 4.f);
        // Turned a quarter round: its own +z is the world's +x.
        n->setRotation(math::angleAxis(90.f, math::up));
        if (c.relative) rb->addRelativeForce(Vec3(0.f, 0.f, 10.f), c.mode);
        else rb->addForce(Vec3(10.f, 0.f, 0.f), c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedChange, 1e-3f);
        EXPECT_NEAR(rb->velocity().z, 0.f, 1e-3f);
        destroyNow(n);
    }
}

TEST_F(BodyTest, TorqueAsAccelerationIgnoresTheInertia) {
    Physics::setGravity(Vec3(0.f));
    Node* n = node("spinner", Vec3(0.f, 5.f, 0.f));
    box(n, Vec3(4.f, 1.f, 1.f));
    RigidBody* heavy = body(n, 1000.f);
    heavy->addTorque(Vec3(0.f, 5.f, 0.f), ForceMode::Acceleration);
    steps(1);
    EXPECT_NEAR(heavy->angularVelocity().y, 5.f * 0.02f, 1e-3f);
}

TEST_F(BodyTest, ATurnRateLimitTurnsAHugeTorqueIntoATurnAtTheLimit) {
    // 5e5 rad/s^2 for one step asks for 10,000 rad/s; the limited body turns at 7 rad/s, in the
    // step itself and after it, while an unlimited one takes what Bullet lets through.
    Physics::setGravity(Vec3(0.f));
    Node* limited = node("limited", Vec3(0.f, 5.f, 0.f));
    box(limited, Vec3(4.f, 1.f, 1.f));
    RigidBody* a = body(limited, 1000.f);
    a->maxAngularVelocity = 7.f;
    Node* free = node("free", Vec3(10.f, 5.f, 0.f));
    box(free, Vec3(4.f, 1.f, 1.f));
    RigidBody* b = body(free, 1000.f);
    steps(1);
    for (RigidBody* rb : {a, b}) rb->addTorque(Vec3(0.f, 5.0e5f, 0.f), ForceMode::Acceleration);
    steps(1);
    // (less the body's small angular drag)
    EXPECT_NEAR(a->angularVelocity().y, 7.f, 0.01f);
    EXPECT_NEAR(math::angleBetween(limited->rotation(), math::identity()), 7.f * 0.02f * math::kRadToDeg, 0.05f);
    EXPECT_GT(b->angularVelocity().y, 50.f);
    a->setAngularVelocity(Vec3(0.f, 20.f, 0.f));
    steps(1);
    EXPECT_NEAR(glm::length(a->angularVelocity()), 7.f, 0.01f) << "a turn set by hand is held to the limit too";
    a->setAngularVelocity(Vec3(0.f, 3.f, 0.f));
    steps(1);
    EXPECT_NEAR(a->angularVelocity().y, 3.f, 0.01f) << "below the limit nothing changes";
}

TEST_F(BodyTest, AKinematicBodyFollowsItsNodeAndPushesWhatIsInTheWay) {
    floor();
    Node* pusher = node("pusher", Vec3(-3.f, 0.5f, 0.f));
    box(pusher, Vec3(1.f));
    RigidBody* k = body(pusher, 10.f);
    k->isKinematic = true;
    k->addForce(Vec3(0.f, 1e6f, 0.f));  // ignored
    Node* crate = node("crate", Vec3(0.f, 0.5f, 0.f));
    box(crate, Vec3(1.f));
    RigidBody* c = body(crate, 10.f);
    for (int i = 0; i < 100; ++i) {
        pusher->setPosition(pusher->position() + Vec3(0.05f, 0.f, 0.f));
        steps(1);
    }
    EXPECT_NEAR(pusher->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(pusher->position().x, 2.f, 1e-3f);
    EXPECT_GT(crate->position().x, 2.9f) << "pushed ahead of the pusher";
    EXPECT_NEAR(k->velocity().x, 2.5f, 0.01f) << "a kinematic body reports the speed it is moved at";
    (void)c;
}

TEST_F(BodyTest, CollidersOnChildNodesFormOneBody) {
    floor();
    Node* root = node("dumbbell", Vec3(0.f, 3.f, 0.f));
    RigidBody* rb = body(root, 20.f);
    Node* left = node("left", Vec3(-2.f, 0.f, 0.f), root);
    Node* right = node("right", Vec3(2.f, 0.f, 0.f), root);
    BoxCollider* big = box(left, Vec3(1.f));
    box(right, Vec3(1.f));
    big->size = Vec3(2.f);  // eight times the volume of the right one
    // Centre of mass weighted by volume: (8 * -2 + 1 * 2) / 9.
    EXPECT_NEAR(rb->centerOfMass().x, -14.f / 9.f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(2.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), hit));
    EXPECT_EQ(hit.node, right);
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
    seconds(3.0);
    // Both halves land together: the body rests on the big box, level or tilted onto the small one.
    EXPECT_LT(left->position().y, 1.2f);
    EXPECT_NEAR(glm::distance(left->position(), right->position()), 4.f, 1e-3f) << "one rigid body";
}

TEST_F(BodyTest, SettingTheCentreOfMassKeepsTheNodeWhereItIs) {
    Physics::setGravity(Vec3(0.f));
    Node* n = node("wagon", Vec3(5.f, 2.f, 0.f));
    box(n, Vec3(2.f, 2.f, 6.f));
    RigidBody* rb = body(n, 1000.f);
    steps(1);
    EXPECT_NEAR(glm::length(rb->centerOfMass()), 0.f, 1e-5f);
    rb->setCenterOfMass(Vec3(0.f, -0.8f, 0.f));
    steps(1);
    EXPECT_NEAR(glm::distance(n->position(), Vec3(5.f, 2.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.2f, 1e-4f);
    // A push through the node's origin, above the new centre, now also turns it.
    rb->addForceAtPosition(Vec3(1000.f, 0.f, 0.f), n->position(), ForceMode::Impulse);
    steps(1);
    EXPECT_GT(std::fabs(rb->angularVelocity().z), 0.01f);
}

TEST_F(BodyTest, DeactivatingTheNodeTakesTheBodyOutOfTheWorld) {
    floor();
    Node* n = node("crate", Vec3(0.f, 5.f, 0.f));
    box(n, Vec3(1.f));
    body(n, 1.f);
    steps(1);
    n->setActive(false);
    seconds(1.0);
    EXPECT_GT(n->position().y, 4.9f) << "an inactive body does not move";
    EXPECT_FALSE(Physics::raycast(Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 7.f));
    n->setActive(true);
    seconds(0.5);
    EXPECT_LT(n->position().y, 4.f);
}

}  // namespace
