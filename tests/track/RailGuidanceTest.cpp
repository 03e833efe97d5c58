// Rolling stock on generated track: a two-bogie unit made of physics components (a body on two
// bogies that turn on vertical hinges, four wheels and a rail grip each) runs over a chain of
// generated pieces at 20 m/s and stays on the rails.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "content/track/TrackProfile.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

using namespace rc;
using namespace rc::testing;

namespace {
namespace tp = content::track_profile;

constexpr float kWheelRadius = 0.46f;
constexpr float kBodyMass = 40000.f, kBogieMass = 5000.f;
constexpr float kBodyLength = 18.f, kBogieSpacing = 12.f, kWheelBase = 2.5f, kCgHeight = 1.6f;

struct Unit {
    Node* body = nullptr;
    RigidBody* bodyRb = nullptr;
    Node* bogies[2] = {nullptr, nullptr};
    RailGrip* grips[2] = {nullptr, nullptr};
    std::vector<WheelCollider*> wheels;

    float speed() const { return glm::dot(bodyRb->velocity(), body->forward()); }
    // Holds a speed with the motors (up to 8 kN m a wheel), as a driver would.
    void cruise(float target) {
        const float torque = std::clamp((target - speed()) * 8000.f, 0.f, 8000.f);
        for (WheelCollider* w : wheels) w->motorTorque = torque;
    }
    int wheelsOnRails() const {
        int n = 0;
        for (const WheelCollider* w : wheels) n += w->isGrounded() ? 1 : 0;
        return n;
    }
    int guidedPoints() const {
        int n = 0;
        for (const RailGrip* g : grips) n += (g->isGuided(0) ? 1 : 0) + (g->isGuided(1) ? 1 : 0);
        return n;
    }
    float gripError() const {
        float e = 0.f;
        for (const RailGrip* g : grips) e = std::max({e, std::fabs(g->lateralError(0)), std::fabs(g->lateralError(1))});
        return e;
    }
};

Node* child(Node* parent, const char* name, Vec3 local) {
    Node* n = Node::create(name, parent);
    n->setLocalPosition(local);
    return n;
}

// A 40 t body on two 5 t bogies whose rail-top centres stand at `front` and `back` on the track,
// moving at `speed` toward `front`.
Unit buildUnit(Vec3 front, Vec3 back, float speed) {
    Unit u;
    Node* root = Node::create("unit");
    const Vec3 forward = glm::normalize(front - back);
    const Quat facing = math::lookRotation(forward, math::up);
    u.body = child(root, "body", (front + back) * 0.5f + math::up * kCgHeight);
    u.body->setRotation(facing);
    u.bodyRb = u.body->addComponent<RigidBody>();
    u.bodyRb->mass = kBodyMass;
    u.bodyRb->angularDrag = 0.f;
    u.body->addComponent<BoxCollider>()->size = Vec3(3.f, 2.4f, kBodyLength);

    // Suspension at rest halfway through its 0.2 m travel under the design load.
    const float load = (kBodyMass + 2 * kBogieMass) * 9.81f / 8.f;
    const float spring = 1.2e6f;
    const float zeroForce = 0.1f + load / spring;
    for (int b = 0; b < 2; ++b) {
        Node* bogie = child(root, b == 0 ? "bogieF" : "bogieB", b == 0 ? front : back);
        bogie->setRotation(facing);
        RigidBody* rb = bogie->addComponent<RigidBody>();
        rb->mass = kBogieMass;
        rb->angularDrag = 0.f;
        child(bogie, "frame", Vec3(0.f, 0.9f, 0.f))->addComponent<BoxCollider>()->size = Vec3(2.4f, 0.3f, 3.f);
        HingeJoint* hinge = bogie->addComponent<HingeJoint>();
        hinge->connectedBody = u.bodyRb;
        hinge->anchor = Vec3(0.f, kWheelRadius, 0.f);
        hinge->axis = math::up;
        for (int i = 0; i < 4; ++i) {
            const float side = i % 2 ? tp::kRailCentre : -tp::kRailCentre;
            const float along = i < 2 ? kWheelBase / 2 : -kWheelBase / 2;
            const std::string name = "wheel" + std::to_string(i);
            WheelCollider* w = child(bogie, name.c_str(), Vec3(side, kWheelRadius + 0.1f, along))->addComponent<WheelCollider>();
            w->radius = kWheelRadius;
            w->mass = 500.f;
            w->suspensionDistance = 0.2f;
            w->suspensionSpring = {spring, 5e4f, 1.f - zeroForce / 0.2f};
            w->forwardFriction = {0.02f, 0.35f, 0.1f, 0.25f, 1.f};
            w->sidewaysFriction = {0.02f, 0.30f, 0.1f, 0.25f, 1.f};
            u.wheels.push_back(w);
        }
        // The grip points ride at mid height of the rail-guide channel, 1.25 m ahead and behind.
        u.grips[b] = child(bogie, "railGrips", Vec3(0.f, tp::kGuideMid, 0.f))->addComponent<RailGrip>();
        u.bogies[b] = bogie;
        rb->setVelocity(forward * speed);
    }
    u.bodyRb->setVelocity(forward * speed);
    return u;
}

// Sideways distance of a point from a polyline, in the horizontal plane.
float lateralOffset(const std::vector<Vec3>& line, Vec3 p) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 a = line[i], b = line[i + 1];
        a.y = b.y = p.y = 0.f;
        const float f = std::clamp(glm::dot(p - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-9f), 0.f, 1.f);
        best = std::min(best, glm::distance(p, a + (b - a) * f));
    }
    return best;
}

class RailGuidance : public TrackWorld {
protected:
    std::vector<TrackPeace*> pieces;
    std::vector<Vec3> centreLine;

    // Grows the route piece by piece from the free end of the last one, as the editor does.
    void grow(const PieceShape& shape) {
        growRoute(pieces, shape);
        if (HasFatalFailure()) return;
        for (const Ref<Node>& p : pieces.back()->pathPoints) centreLine.push_back(position(p));
    }
};
}  // namespace

TEST_F(RailGuidance, AUnitRunsStraightCurvesBothWaysAndAGradeAt20MetresASecond) {
    grow(straight(120.f));
    grow(arc(200.f, 90.f, 1));
    grow(arc(300.f, 60.f, -1));
    grow(straight(100.f, 3.f));
    grow(straight(80.f));
    centreLine.push_back(pieces.back()->endPoint->position());
    const Node& gradeEnd = *pieces[3]->endPoint;
    ASSERT_NEAR(gradeEnd.position().y, 3.f, 1e-3f);

    Unit unit = buildUnit(Vec3(0.f, 0.f, 46.f), Vec3(0.f, 0.f, 34.f), 20.f);
    float worstGripError = 0.f, worstLateral = 0.f, lowestSpeed = 1e9f, highest = -1e9f;
    int derailedSteps = 0, unguidedSteps = 0, step = 0;
    constexpr int kMaxSteps = 50 * 80;
    for (; step < kMaxSteps; ++step) {
        unit.cruise(20.f);
        rt.runFrames(1, Runtime::kFixedStep);
        if (step < 50) continue;  // settling on the springs
        derailedSteps += unit.wheelsOnRails() < 8 ? 1 : 0;
        unguidedSteps += unit.guidedPoints() < 4 ? 1 : 0;
        worstGripError = std::max(worstGripError, unit.gripError());
        lowestSpeed = std::min(lowestSpeed, unit.speed());
        highest = std::max(highest, unit.body->position().y);
        if (step % 10 == 0)
            for (const Node* b : unit.bogies) worstLateral = std::max(worstLateral, lateralOffset(centreLine, b->position()));
        // Done once the rear bogie has left the graded piece.
        if (glm::dot(unit.bogies[1]->position() - gradeEnd.position(), gradeEnd.forward()) > 5.f) break;
    }
    ASSERT_LT(step, kMaxSteps) << "the unit never got past the graded piece";
    EXPECT_EQ(derailedSteps, 0) << "steps with a wheel off the rail heads";
    EXPECT_EQ(unguidedSteps, 0) << "steps with a grip point outside the rail-guide channel";
    EXPECT_LT(worstGripError, 0.005f);
    EXPECT_LT(worstLateral, 0.02f) << "bogies off the centre line";
    EXPECT_GT(lowestSpeed, 18.f);
    EXPECT_GT(highest, kCgHeight + 2.9f) << "the unit climbed the grade";
}
