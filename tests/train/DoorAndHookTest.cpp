// Car doors moving between their poses, and the simple coupler hook closing on its first match.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "train/hook.h"
#include "train/trainDoorPart.h"

using namespace rc;

namespace {

// Steps doors and hooks by hand in tiny scenes without a train and compares poses and flags with
// values worked out from speed and frame count. Doors are built closed, told to open or close, and
// then advance with each rendered frame, at 30 frames a second. The hook tests use fixed physics
// steps instead: one body drifts into another, and the contact decides whether the clamp becomes
// active and takes hold.
constexpr double kFrame = 1.0 / 30.0;

struct DoorTest : ::testing::Test {
    // Declared before `car`, because members are built in this order and the runtime has to exist
    // before a node is created.
    Runtime rt;
    Node* car = Node::create("car");

    // A door on the car: closed at the origin, open 1 m along x (sliding) or turned 90 degrees
    // about y (hinged).
    trainDoorPart* door(int type, float speed) {
        // The leaf and both poses share one parent, so their local coordinates can be compared
        // directly and the door rides along with the car.
        Node* holder = Node::create("door", car);
        Node* leaf = Node::create("leaf", holder);
        Node* shut = Node::create("posClosed", holder);
        Node* open = Node::create("posOpen", holder);
        // The open pose has both an offset and a turn, so one set of nodes serves either door
        // type.
        open->setLocalPosition(Vec3(1.f, 0.f, 0.f));
        open->setLocalRotation(math::angleAxis(90.f, math::up));
        trainDoorPart* d = holder->addComponent<trainDoorPart>();
        d->type = type;
        d->speed = speed;
        d->door = leaf;
        d->posOpen = open;
        d->posClosed = shut;
        return d;
    }
    void frames(int n) { rt.runFrames(n, kFrame); }
    // Measured from no rotation, which is the closed pose here. The angle has no sign, so it does
    // not tell which way the door swung.
    static float openAngle(const trainDoorPart& d) { return math::angleBetween(d.door->localRotation(), math::identity()); }
};

TEST_F(DoorTest, ASlidingDoorRunsAtItsSpeedAndStopsExactlyAtThePose) {
    trainDoorPart* d = door(trainDoorPart::kSliding, 0.5f);
    d->open();
    EXPECT_TRUE(d->isOpen && d->move);
    frames(30);
    // 30 frames are one second, and 0.5 m/s gives half the 1 m travel. The tolerance is a little
    // over one frame's step of 0.017 m.
    EXPECT_NEAR(d->door->localPosition().x, 0.5f, 0.02f) << "0.5 m in one second";
    frames(40);
    EXPECT_FALSE(d->move);
    // Exact equality is intended: the last step must land on the pose and not beside it. The 70
    // frames take 2.33 s for a 2 s run.
    EXPECT_EQ(d->door->localPosition(), Vec3(1.f, 0.f, 0.f));
    // The car moves and turns: the door stays on it.
    car->setPose(Vec3(5.f, 0.f, 3.f), math::angleAxis(90.f, math::up));
    d->close();
    frames(70);
    EXPECT_FALSE(d->move);
    // The closed pose is the car's origin, so the world distance to the moved car must vanish; a
    // door working in fixed world coordinates would be left behind.
    EXPECT_NEAR(glm::length(d->door->position() - car->position()), 0.f, 1e-5f);
}

TEST_F(DoorTest, AHingedDoorSwingsFastThenSlowAndArrivesWithinOneOverItsSpeed) {
    trainDoorPart* d = door(trainDoorPart::kHinged, 2.f);
    d->open();
    frames(5);
    const float early = openAngle(*d);
    frames(5);
    const float later = openAngle(*d);
    EXPECT_GT(early, 20.f);
    // The swing slows towards its end, so equal time spans cover shrinking angles, unlike the
    // steady sliding door.
    EXPECT_LT(later - early, early) << "the second sixth of a second moves it less than the first";
    // That makes 17 frames, 0.57 s in total.
    frames(7);  // 1 / speed = 0.5 s and the frame that takes the full step
    // It stops once within a dot product of 0.999999 of the pose: about 0.16 degrees.
    EXPECT_NEAR(openAngle(*d), 90.f, 0.17f);
    // The arrival is noticed in a following frame, so the flag gets one more before it is read.
    frames(1);
    EXPECT_FALSE(d->move);
}

TEST_F(DoorTest, OpeningAClosingDoorReversesItFromWhereItIs) {
    trainDoorPart* d = door(trainDoorPart::kSliding, 1.f);
    d->open();
    // 1.5 s at 1 m/s is more than the 1 m travel, so the door is fully open. The 15 frames after
    // the reversal then bring it back to about 0.5.
    frames(45);
    d->close();
    EXPECT_FALSE(d->isOpen) << "the state follows the last command at once";
    frames(15);
    const float x = d->door->localPosition().x;
    EXPECT_NEAR(x, 0.5f, 0.05f);
    d->open();
    EXPECT_TRUE(d->isOpen);
    frames(1);
    EXPECT_GT(d->door->localPosition().x, x);
}

TEST_F(DoorTest, DoorsThatCannotArriveKeepMovingOrNeverMove) {
    struct Case {
        int type;
        // A sliding door without speed has a target but never gets nearer; types 2 and -1 match
        // neither movement. In these cases the command is stored and `move` stays set, while the
        // leaf keeps its pose.
        float speed;
    } cases[] = {{trainDoorPart::kSliding, 0.f}, {2, 1.f}, {-1, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " speed " + std::to_string(c.speed));
        trainDoorPart* d = door(c.type, c.speed);
        d->open();
        frames(60);
        EXPECT_TRUE(d->isOpen);
        EXPECT_TRUE(d->move);
        EXPECT_EQ(d->door->localPosition(), Vec3(0.f));
        EXPECT_FLOAT_EQ(openAngle(*d), 0.f);
    }
}

// ---------------------------------------------------------------------------------------------

struct HookTest : ::testing::Test {
    // Body A at the origin with a hook (front or back) and its clamp; body B 3 m ahead along +z
    // with a contact collider named `contact` and a hook collider for the clamp to hold.
    struct Pair {
        hook* h;
        Node* clamp;
        RigidBody* b;
    };
    static Pair build(bool isF, const char* contact) {
        Node* a = Node::create("unitA");
        a->addComponent<RigidBody>()->mass = 1000.f;
        a->addComponent<BoxCollider>()->size = Vec3(1.f);
        Node* clamp = Node::create("clamp", a);
        clamp->setLocalPosition(Vec3(0.f, 0.f, 1.f));
        // The clamp carries the hold, so activating the clamp node is what lets it grab.
        clamp->addComponent<CouplerHold>();
        hook* h = a->addComponent<hook>();
        // The side and the clamp are set before the first frame runs, as the hook acts on its
        // clamp from then on.
        h->isF = isF;
        h->clamp = clamp;

        Node* b = Node::create("unitB");
        b->setPosition(Vec3(0.f, 0.f, 3.f));
        RigidBody* rb = b->addComponent<RigidBody>();
        rb->mass = 1000.f;
        Node* nest = Node::create(contact, b);
        // The near face of the contact box is at 3 - 0.8 - 0.25 = 1.95 m and body A ends at 0.5 m,
        // which leaves 1.45 m to close.
        nest->setLocalPosition(Vec3(0.f, 0.f, -0.8f));
        nest->addComponent<BoxCollider>()->size = Vec3(0.5f);
        Node* hookBody = Node::create("hookB", b);
        Node* hookShape = Node::create("hookCollider", hookBody);
        hookShape->setLayer(10);
        BoxCollider* hc = hookShape->addComponent<BoxCollider>();
        hc->size = Vec3(0.2f);
        // As a trigger it can be found by the hold without pushing body A away, so the named box
        // is the only solid part of B.
        hc->isTrigger = true;
        return {h, clamp, rb};
    }
};

TEST_F(HookTest, TheClampClosesOnlyOnTheMatchingContactAndHoldsTheNeighbour) {
    struct Case {
        // A front hook takes a back nest and a back hook a front nest. The other two rows touch
        // just the same but carry a name that does not match.
        bool isF;
        const char* contact;
        bool closes;
    } cases[] = {{true, "nestB", true}, {true, "nestF", false}, {false, "nestF", true}, {false, "outerF", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isF ? "front hook, " : "back hook, ") + c.contact);
        // A fresh runtime per case, since every pair is built at the same spot.
        Runtime local;
        // Nothing supports the bodies here, and gravity would pull them down during the drift.
        Physics::setGravity(Vec3(0.f));
        Pair p = build(c.isF, c.contact);
        // The clamp is created active; this step gives the hook the chance to open it before
        // anything touches.
        local.runFrames(1, Runtime::kFixedStep);
        EXPECT_FALSE(p.clamp->activeSelf()) << "the clamp starts open";
        p.b->setVelocity(Vec3(0.f, 0.f, -1.f));
        // The 1.45 m take about 1.45 s at 1 m/s, and the steps must also leave time for the hold
        // to catch.
        local.runFrames(150, Runtime::kFixedStep);
        EXPECT_EQ(p.h->closed, c.closes);
        EXPECT_EQ(p.clamp->activeSelf(), c.closes);
        if (c.closes) EXPECT_TRUE(p.clamp->getComponent<CouplerHold>()->isHolding());
    }
}

}  // namespace
