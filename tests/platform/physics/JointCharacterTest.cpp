// Hinge joints and the character controller.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/HingeJoint.h"

using namespace rc;

namespace {

using JointTest = test::PhysicsFixture;

// The bogie sits at (0, 0, 3) and its anchor is 1 m above it, so the pivot is at (0, 1, 3) in the
// world and at (0, -1, 3) in the body's own space. The pivot check below compares those two
// points, each carried through its own node, so it measures the gap at the hinge however far the
// pair has drifted.
TEST_F(JointTest, AHingeLeavesOnlyTheTurnAboutItsAxisFree) {
    Physics::setGravity(Vec3(0.f));
    Node* bodyNode = node("body", Vec3(0.f, 2.f, 0.f));
    box(bodyNode, Vec3(2.f, 1.f, 8.f));
    RigidBody* body = this->body(bodyNode, 1000.f);
    Node* bogieNode = node("bogie", Vec3(0.f, 0.f, 3.f));
    box(bogieNode, Vec3(2.f, 0.5f, 2.f));
    RigidBody* bogie = this->body(bogieNode, 200.f);
    HingeJoint* hinge = bogieNode->addComponent<HingeJoint>();
    hinge->connectedBody = body;
    hinge->anchor = Vec3(0.f, 1.f, 0.f);
    hinge->axis = math::up;
    steps(1);
    ASSERT_TRUE(hinge->isConnected());
    // A yaw push turns the bogie under the body; a roll push turns both together.
    bogie->addTorque(Vec3(0.f, 2000.f, 0.f), ForceMode::Impulse);
    seconds(0.5);
    EXPECT_GT(std::fabs(hinge->angle()), 5.f);
    const Vec3 anchorOnBogie = bogieNode->transformPoint(hinge->anchor);
    EXPECT_LT(glm::distance(anchorOnBogie, bodyNode->transformPoint(Vec3(0.f, -1.f, 3.f))), 0.01f) << "the pivot holds";
    bogie->addTorque(Vec3(0.f, 0.f, 3000.f), ForceMode::Impulse);
    seconds(0.5);
    // A turn about the shared up axis leaves this product at 1, so the yaw from the first push
    // does not count. The tolerance of 1e-3 allows a tilt of about 2.6 degrees.
    EXPECT_NEAR(glm::dot(bogieNode->up(), bodyNode->up()), 1.f, 1e-3f) << "no roll between them";
    // The joined bodies never collide with each other (their boxes overlap here).
    EXPECT_LT(glm::length(body->velocity()) + glm::length(bogie->velocity()), 5.f);
}

struct CharacterTest : test::PhysicsFixture {
    CharacterController* cc = nullptr;
    Node* walker = nullptr;
    void SetUp() override {
        floor();
        walker = node("character", Vec3(0.f, 0.f, 0.f));
        cc = walker->addComponent<CharacterController>();
        cc->radius = 0.3f;
        cc->height = 1.8f;
        // Half the height puts the bottom of the shape at the node's origin, so position().y reads
        // as the height of the feet: 0 on the floor, the step's height on top of a step.
        cc->center = Vec3(0.f, 0.9f, 0.f);
        cc->stepOffset = 0.3f;
    }
    // Counts the metres asked for, not those covered, so the loop also ends when the walker is
    // blocked. The downward 0.05 m in each move presses it to the ground. The direction must not
    // be zero, since it is normalized.
    void walk(Vec3 direction, float metres) {
        const Vec3 stepMove = glm::normalize(direction) * 0.05f;
        for (float done = 0.f; done < metres; done += 0.05f) cc->move(stepMove + Vec3(0.f, -0.05f, 0.f));
    }
};

TEST_F(CharacterTest, StandsOnTheFloorAndSlidesAlongAWall) {
    cc->move(Vec3(0.f, -0.1f, 0.f));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(walker->position().y, 0.f, 0.03f);
    // The near face is at z = 1.9, so a radius of 0.3 stops the walker at about 1.6. Unhindered, 4
    // m on the diagonal would take it to 2.83 on both axes.
    Node* wall = node("wall", Vec3(0.f, 1.f, 2.f));
    box(wall, Vec3(10.f, 2.f, 0.2f));
    // Walking diagonally into the wall: stopped in z, still moving along x.
    walk(Vec3(1.f, 0.f, 1.f), 4.f);
    EXPECT_LT(walker->position().z, 2.f - 0.1f - 0.3f + 0.03f);
    EXPECT_GT(walker->position().z, 1.5f);
    EXPECT_GT(walker->position().x, 2.f);
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
}

TEST_F(CharacterTest, ClimbsAStepLowerThanStepOffsetAndStopsAtAHigherOne) {
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.2f, true}, {0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Both cases use the same walker, so each starts again in front of the step, whose near
        // face is at z = -1. Five metres would end at z = 0, on top of it; a blocked walker stays
        // near -1.3.
        walker->setPosition(Vec3(0.f, 0.f, -5.f));
        Node* step = node("step", Vec3(0.f, c.height * 0.5f, 0.f));
        box(step, Vec3(4.f, c.height, 2.f));
        walk(Vec3(0.f, 0.f, 1.f), 5.f);
        if (c.climbs) {
            EXPECT_GT(walker->position().z, -0.5f);
            EXPECT_NEAR(walker->position().y, c.height, 0.05f);
        } else {
            EXPECT_LT(walker->position().z, -1.f - 0.3f + 0.05f);
            EXPECT_NEAR(walker->position().y, 0.f, 0.05f);
        }
        // The step has to be gone before the next case puts its own in the same place.
        destroyNow(step);
    }
}

TEST_F(CharacterTest, TriggerVolumesSeeTheCharacterComeAndGo) {
    Node* zone = node("cabZone", Vec3(0.f, 1.f, 3.f));
    box(zone, Vec3(2.f, 2.f, 2.f), true);
    auto* log = zone->addComponent<test::EventLog>();
    for (int i = 0; i < 80; ++i) {
        // The zone spans z = 2 to 4, so with its radius the walker touches it from about 1.7 to
        // 4.3 on its way to 8. Each move is followed by a physics step, so the crossing is spread
        // over many steps and must still give one enter and one exit.
        cc->move(Vec3(0.f, -0.01f, 0.1f));
        steps(1);
    }
    EXPECT_EQ(log->count("enter"), 1);
    EXPECT_EQ(log->count("exit"), 1);
    EXPECT_EQ(log->first("enter")->other, "character");
}

}  // namespace
