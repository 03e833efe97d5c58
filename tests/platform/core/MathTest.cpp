/*
 * Checks the angle and rotation conventions of the math helpers, then the node transforms that
 * build on them. Angles are in degrees, yaw 0 faces +z, positive yaw turns toward +x, and reported
 * angles lie in 0 to 360. The plain math tests need no set-up, while each node test first creates
 * a Runtime for its nodes to live in.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/math/Math.h"

using namespace rc;

TEST(Math, PositiveYawTurnsForwardTowardRight) {
    const Vec3 f = math::forwardOf(math::euler(0, 90, 0));
    EXPECT_NEAR(f.x, 1.f, 1e-6);
    EXPECT_NEAR(f.z, 0.f, 1e-6);
    // Yaw is reported without a sign, so -30 becomes 330. In the same way the direction -x, a
    // quarter turn to the left, reads 270.
    EXPECT_NEAR(math::yaw(math::euler(0, -30, 0)), 330.f, 1e-4);
    EXPECT_NEAR(math::yawOf(Vec3(-1, 0, 0)), 270.f, 1e-4);
}

TEST(Math, EulerAnglesRoundTripInto0To360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 200, 5}, {80, 45, 0}, {0, 359.5f, 0}, {300, 10, 170}};
    for (Vec3 e : cases) {
        const Vec3 back = math::eulerAngles(math::euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            // The range is half open: a full turn has to come back as 0, not 360.
            EXPECT_LT(back[i], 360.f);
        }
        // Compares the rotations and not the angles, since different Euler triples can describe
        // the same rotation.
        EXPECT_LT(math::angleBetween(math::euler(back), math::euler(e)), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    // The direction need not have unit length: (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
    const Quat q = math::lookRotation(Vec3(3, 0, 4));
    const Vec3 f = math::forwardOf(q);
    EXPECT_NEAR(f.x, 0.6f, 1e-5);
    EXPECT_NEAR(f.z, 0.8f, 1e-5);
    EXPECT_NEAR(math::upOf(q).y, 1.f, 1e-5);
    // Looking straight up is parallel to the usual up vector, which leaves the sideways axis
    // undefined. The result must still point the right way.
    const Vec3 straightUp = math::forwardOf(math::lookRotation(Vec3(0, 1, 0)));
    EXPECT_NEAR(straightUp.y, 1.f, 1e-5);
}

TEST(Math, RotateTowardsAndBlendsStayOnTheShortArc) {
    // These yaws are 20 degrees apart across 0. A blend the long way round would end up near 180.
    const Quat a = math::euler(0, 10, 0), b = math::euler(0, 350, 0);
    EXPECT_NEAR(math::angleBetween(math::rotateTowards(a, b, 5), a), 5.f, 1e-3);
    EXPECT_NEAR(math::yaw(math::slerp(a, b, 0.5f)), 0.f, 1e-3);
    // Rounding may leave the result just under 360 instead of just over 0, so both sides pass.
    const float nl = math::yaw(math::nlerp(a, b, 0.5f));
    EXPECT_TRUE(nl < 1e-3f || nl > 360.f - 1e-3f);
}

TEST(Math, RoundTenthSendsHalvesToTheEvenNeighbour) {
    struct Case { float in, out; };
    // 0.25 is 2.5 tenths and goes to 2, while 0.35 is 3.5 tenths and goes to 4. Values that are
    // not halves, such as 2.44, round to the nearest tenth.
    const Case cases[] = {{0.25f, 0.2f}, {0.35f, 0.4f}, {1.05f, 1.0f}, {1.15f, 1.2f}, {2.44f, 2.4f},
                          {-0.25f, -0.2f}, {7.96f, 8.0f}, {12.5f, 12.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(math::roundTenth(c.in), c.out) << c.in;
    EXPECT_FLOAT_EQ(math::roundEven(2.5f), 2.f);
    EXPECT_FLOAT_EQ(math::roundEven(3.5f), 4.f);
}

TEST(NodeTransform, AttachKeepsWorldPoseAndMapsPointsBothWays) {
    Runtime rt;
    Node* parent = Node::create("parent");
    parent->setPose(Vec3(10, 0, 5), math::euler(0, 90, 0));
    Node* child = Node::create("child");
    child->setPose(Vec3(12, 1, 5), math::euler(0, 45, 0));
    child->setParent(parent, true);
    EXPECT_NEAR(glm::length(child->position() - Vec3(12, 1, 5)), 0.f, 1e-5);
    EXPECT_NEAR(math::yaw(child->rotation()), 45.f, 1e-3);
    // Parent faces +x, so the child two metres along +x is two metres ahead of it.
    EXPECT_NEAR(glm::length(child->localPosition() - Vec3(0, 1, 2)), 0.f, 1e-5);
    const Vec3 p = parent->inverseTransformPoint(Vec3(3, 4, 5));
    EXPECT_NEAR(glm::length(parent->transformPoint(p) - Vec3(3, 4, 5)), 0.f, 1e-5);
    parent->setPosition(Vec3(0, 0, 0));
    // The child kept its offset of (2, 1, 0) from the parent, so moving the parent from (10, 0, 5)
    // to the origin puts it exactly there.
    EXPECT_NEAR(glm::length(child->position() - Vec3(2, 1, 0)), 0.f, 1e-5) << "children follow the parent";
}

TEST(NodeTransform, LookAtAndTranslateAlongOwnAxes) {
    Runtime rt;
    Node* n = Node::create("n");
    n->lookAt(Vec3(-5, 0, 0));
    EXPECT_NEAR(math::yaw(n->rotation()), 270.f, 1e-3);
    n->translate(Vec3(0, 0, 2));  // forward = -x
    EXPECT_NEAR(n->position().x, -2.f, 1e-5);
    // Along its own axes this step would change z, because the node faces -x. In world space it
    // takes x from -2 to -1.
    n->translate(Vec3(1, 0, 0), Space::World);
    EXPECT_NEAR(n->position().x, -1.f, 1e-5);
}
