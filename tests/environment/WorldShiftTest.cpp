// WorldShift: a shift of the world between two physics steps is invisible to the simulation.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldShift.h"
#include "platform/physics/RailRig.h"

namespace rc {
namespace {

// A third of the run and more passes in the same place in both runs; the 90 steps after the shift
// leave time for a small disturbance to grow large enough to measure.
constexpr int kSteps = 150;        // 3 s of physics
constexpr int kShiftAt = 60;       // the shift happens before this step
// The y part is zero, so heights stay as they were. Both other parts are multiples of a quarter
// and exact as floats, so the constant itself brings in no rounding.
const Vec3 kOffset(-183.25f, 0.f, -196.5f);

// What one run looks like at every step, in world terms (the shift taken back).
struct Sample {
    // Positions are stored with the shift subtracted, so both runs can be compared directly.
    Vec3 front, rear, crate, lift;
    Vec3 frontVelocity;
    float gripError;
    int wheelsOnRails;
    bool crateAsleep;
    // -1 stands for a coupler that holds nothing, so a coupling lost in just one run shows up as a
    // clear difference in length.
    float rodLength;
};

// Two coupled rail units running on a straight, a crate asleep on a floor, a lift moved by
// position commands and a trigger the front unit passes through; with `shift`, everything moves
// by kOffset before step kShiftAt.
std::vector<Sample> run(bool shift, int* triggerEnters) {
    // A new runtime for each call keeps the two runs from sharing state; every node below is
    // created after it.
    Runtime rt;
    rig::Track track;
    track.straight(600);
    std::vector<rig::TrackPiece> pieces = rig::buildTrack(track, "piece");
    rig::Unit front = rig::buildUnit(track, 120, 12.f, "front");
    rig::Unit rear = rig::buildUnit(track, 101, 12.f, "rear");
    Node* floor = Node::create("floor");
    floor->setPosition(Vec3(40.f, -0.5f, 40.f));
    // The floor is 1 m thick and centred at y = -0.5, so its top lies at y = 0, where the
    // underside of the 1 m crate centred at 0.5 rests.
    floor->addComponent<BoxCollider>()->size = Vec3(20.f, 1.f, 20.f);
    Node* crate = Node::create("crate");
    crate->setPosition(Vec3(40.f, 0.5f, 40.f));
    crate->addComponent<BoxCollider>()->size = Vec3(1.f);
    RigidBody* crateBody = crate->addComponent<RigidBody>();
    crateBody->mass = 200.f;
    Node* lift = Node::create("lift");
    lift->setPosition(Vec3(-30.f, 0.f, 0.f));
    lift->addComponent<BoxCollider>()->size = Vec3(2.f);
    RigidBody* liftBody = lift->addComponent<RigidBody>();
    liftBody->isKinematic = true;

    // It counts into the caller's integer, so the result is still there when the runtime and its
    // nodes are gone.
    struct Counter : Component {
        int* enters = nullptr;
        void onTriggerEnter(Collider&) override { ++*enters; }
    };
    Node* gate = Node::create("gate");
    gate->setPosition(Vec3(0.f, 2.f, 150.f));
    gate->addComponent<BoxCollider>()->size = Vec3(6.f, 4.f, 2.f);
    gate->getComponent<BoxCollider>()->isTrigger = true;
    gate->addComponent<Counter>()->enters = triggerEnters;

    // The world steps once before the clamp is switched on and the crate is put to sleep; the
    // recorded steps begin after that.
    rt.runFrames(1, Runtime::kFixedStep);
    front.clampB->setActive(true);
    crateBody->sleep();
    // Zero until the shift and kOffset afterwards; it converts between shifted positions and the
    // world terms of the samples.
    Vec3 moved(0.f);
    std::vector<Sample> samples;
    for (int i = 0; i < kSteps; ++i) {
        if (shift && i == kShiftAt) {
            // Whatever has a place in the world must be listed, including the still floor, the
            // gate and every track piece, because unlisted nodes stay behind.
            std::vector<Node*> all{front.root, rear.root, floor, crate, lift, gate};
            for (const rig::TrackPiece& p : pieces) all.push_back(p.root);
            WorldShift::apply(all, kOffset);
            moved = kOffset;
        }
        front.setMotor(2500.f);
        // The target is absolute, so it needs the shift added. At step 60 it is y = 1.2 at the
        // shifted x and z; without the addition the lift would be sent back to its old place.
        liftBody->movePosition(Vec3(-30.f, 0.02f * static_cast<float>(i), 0.f) + moved);
        rt.runFrames(1, Runtime::kFixedStep);
        const CouplerHold* clamp = front.clampB->getComponent<CouplerHold>();
        // Velocity, grip error and rod length are taken as they are, since moving everything by
        // the same offset changes none of them.
        samples.push_back({front.body->position() - moved, rear.body->position() - moved, crate->position() - moved,
                           lift->position() - moved, front.bodyRb->velocity(),
                           std::max(front.maxGripError(), rear.maxGripError()),
                           front.wheelsOnRails() + rear.wheelsOnRails(), crateBody->isSleeping(),
                           clamp->isHolding() ? clamp->rodLength() : -1.f});
    }
    return samples;
}

TEST(WorldShiftTest, ARunShiftedHalfwayMatchesTheSameRunUnshiftedStepForStep) {
    int entersPlain = 0, entersShifted = 0;
    const std::vector<Sample> plain = run(false, &entersPlain);
    const std::vector<Sample> shifted = run(true, &entersShifted);
    ASSERT_EQ(plain.size(), shifted.size());
    // These two checks on the plain run come first, because two derailed or stationary rigs could
    // also match each other.
    ASSERT_EQ(plain.back().wheelsOnRails, 16) << "the rig itself runs on its rails";
    ASSERT_GT(plain.back().frontVelocity.z, 12.f) << "the motor pulls";
    float worstPosition = 0.f, worstVelocity = 0.f;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const Sample& a = plain[i];
        const Sample& b = shifted[i];
        // One worst distance covers all four bodies over all steps, so a brief deviation counts
        // even if the runs agree again at the end.
        for (auto [p, q] : {std::pair{a.front, b.front}, {a.rear, b.rear}, {a.crate, b.crate}, {a.lift, b.lift}})
            worstPosition = std::max(worstPosition, glm::length(p - q));
        worstVelocity = std::max(worstVelocity, glm::length(a.frontVelocity - b.frontVelocity));
        EXPECT_EQ(a.wheelsOnRails, b.wheelsOnRails) << "step " << i;
        EXPECT_EQ(a.crateAsleep, b.crateAsleep) << "step " << i;
        EXPECT_NEAR(a.gripError, b.gripError, 1e-3f) << "step " << i;
        EXPECT_NEAR(a.rodLength, b.rodLength, 1e-4f) << "step " << i;
    }
    EXPECT_LT(worstPosition, 2e-3f) << "metres between the two runs, in world terms";
    EXPECT_LT(worstVelocity, 2e-3f) << "m/s between the two runs";
    EXPECT_TRUE(shifted.back().crateAsleep) << "the sleeping crate is not woken by the shift";
    EXPECT_GT(entersPlain, 0) << "the front unit runs through the gate";
    EXPECT_EQ(entersShifted, entersPlain) << "the moved gate is neither lost nor entered twice";
}

TEST(WorldShiftTest, NestedAndRepeatedNodesMoveOnceAndWhatIsNotListedStays) {
    Runtime rt;
    Node* parent = Node::create("parent");
    parent->setPosition(Vec3(10.f, 1.f, 0.f));
    Node* child = Node::create("child", parent);
    child->setLocalPosition(Vec3(0.f, 0.f, 5.f));
    Node* other = Node::create("other");
    other->setPosition(Vec3(3.f, 0.f, 3.f));
    Node* ground = Node::create("ground");
    ground->addComponent<BoxCollider>()->size = Vec3(4.f);
    // The child starts at (10, 1, 5) and must end at (0, 1, 0); moved by itself and again with its
    // parent it would be at (-10, 1, -5). Listing the parent twice must likewise move it once, and
    // the null entry must do no harm.
    WorldShift::apply({child, parent, parent, nullptr}, Vec3(-10.f, 0.f, -5.f));
    EXPECT_EQ(parent->position(), Vec3(0.f, 1.f, -5.f));
    EXPECT_EQ(child->position(), Vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(other->position(), Vec3(3.f, 0.f, 3.f));
    // The unlisted static collider is still where its node is.
    EXPECT_TRUE(Physics::raycast(Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f)));
}

}  // namespace
}  // namespace rc
