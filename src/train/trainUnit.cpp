#include "train/trainUnit.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "train/gpControl.h"

namespace rc {
namespace {

// The player data's physics-quality option, where the level has player data.
struct PhysicsQuality {
    bool known = false;  // player data exists
    int value = 0;       // 1 = high
};
PhysicsQuality physicsQuality() { return {}; }

}  // namespace

void trainUnit::onCreate() {
    for (trainWheel& w : wheels)
        if (WheelCollider* wc = w.wc.get()) wc->motorTorque = kTinyTorque;
    if (!wheels.empty())
        if (WheelCollider* first = wheels.front().wc.get()) wfcF = first->forwardFriction;
    RB = node().getComponent<RigidBody>();
    // The engine's sound and light components belong to the effects of each unit type; they
    // register themselves in engSounds / engLights when present.
}

void trainUnit::onStart() {
    if (Node* c = clampF.get()) hookF = c->parent();
    if (Node* c = clampB.get()) hookB = c->parent();
    if (Node* c = clampF.get()) tapSplitF = c->find("ZoneTrigger/tapObj_dc");
    if (Node* c = clampB.get()) tapSplitB = c->find("ZoneTrigger/tapObj_dc");
    if (Node* h = hookF.get()) couplerVisF = h->find("couplerF");
    if (Node* h = hookB.get()) couplerVisB = h->find("couplerB");

    const PhysicsQuality quality = physicsQuality();
    if (quality.known && quality.value != 1) {
        optPeriod_ = 0.2;
        every(Random::range(0.f, 1.f), optPeriod_, [this] { optUpdate(); });
    } else {
        optPeriod_ = 0.05;
        every(0.0, optPeriod_, [this] { optUpdate(); });
    }
    hideSplitUI(true);
    if (camDistance == 0) camDistance = 15;
}

float trainUnit::torqueFactor(float mph) const {
    const float x = topSpeed > 0.f ? mph / topSpeed : 1.f;
    return 1.f - powerCurve.evaluate(x);
}

void trainUnit::onPhysicsStep() {
    const train* consist = unitsTrain.get();
    tAxis = consist ? consist->tAxis * consist->rAxis : 0.f;
    bAxis = consist ? consist->bAxis : 0.f;
    if (derailed) {
        tAxis = 0.f;
        bAxis = 1.f;
    }
    if (isEngine)
        if (const RigidBody* rb = RB.get()) speed = glm::length(rb->velocity()) * kMphPerMetrePerSecond;

    const WheelCollider* first = wheels.empty() ? nullptr : wheels.front().wc.get();
    const float firstRpm = first ? first->rpm() : 0.f;
    const float drive = tAxis * static_cast<float>(alg);
    for (trainWheel& w : wheels) {
        WheelCollider* wc = w.wc.get();
        if (!wc) continue;
        if (isEngine) {
            const float f = torqueFactor(speed);
            if (speed < 1.f && !pauseBrake && bAxis == 0.f && firstRpm < 500.f) {
                // Start-up: four times the torque, on doubled grip, until the unit rolls.
                wc->motorTorque = maxMotorTorque * 4.f * f * drive + kTinyTorque;
                wfcF.stiffness = 2.f;
                wc->forwardFriction = wfcF;
            } else if (speed < topSpeed && !pauseBrake) {
                wc->motorTorque = maxMotorTorque * f * drive + kTinyTorque;
            } else {
                wc->motorTorque = kTinyTorque;
            }
        }
        if (pauseBrake) wc->brakeTorque = 0.f;
        else if (pBrake) wc->brakeTorque = maxBrakeTorque;
        else wc->brakeTorque = maxBrakeTorque * std::fabs(bAxis);

        // A standing wheel holds loosely; a boosted wheel keeps its doubled grip while it turns.
        if (std::fabs(wc->rpm()) < 3.f) wfcF.stiffness = 0.1f;
        else if (wc->forwardFriction.stiffness > 1.f) wfcF.stiffness = 2.f;
        else wfcF.stiffness = 1.f;
        wc->forwardFriction = wfcF;
    }

    if (firstRpm < 2.f && consist && consist->bAxis > 0.f && runAB) startRoutine(antiBrake());
    if (calcDeltaRot) getDeltaRot();
}

Routine trainUnit::antiBrake() {
    pauseBrake = true;
    runAB = false;
    co_await seconds(kBrakeReleaseSeconds);
    pauseBrake = false;
    co_await seconds(kBrakeHoldSeconds);
    runAB = true;
}

void trainUnit::getDeltaRot() {
    const float current = math::wrap360(node().localEulerAngles().y);
    float d = oldRot - current;
    d = d - std::floor(d / 360.f) * 360.f;
    if (d < 0.f) d = 0.f;
    if (d > 360.f) d = 360.f;
    if (d > 180.f) d -= 360.f;
    deltaRotY = d;
    oldRot = current;
}

void trainUnit::hideSplitUI(bool x) {
    if (Node* t = tapSplitF.get()) t->setActive(!x);
    if (Node* t = tapSplitB.get()) t->setActive(!x);
}

void trainUnit::setClampF(bool coupled) {
    if (Node* c = clampF.get()) c->setActive(coupled);
    clampedF = coupled;
}

void trainUnit::setClampB(bool coupled) {
    if (Node* c = clampB.get()) c->setActive(coupled);
    clampedB = coupled;
}

void trainUnit::aimCoupler(Node* visual, bool coupled, Node* target) {
    if (!visual) return;
    if (!coupled) {
        visual->setLocalRotation(math::identity());
        return;
    }
    if (!target) return;
    const Vec3 at = target->position();
    visual->lookAt(Vec3(at.x, visual->position().y, at.z));
}

void trainUnit::hookRotation() {
    const gpControl* gp = gpControl::oo;
    const Node* cam = gp ? gp->camPos.get() : nullptr;
    if (cam) {
        const float limit = physicsQuality().value == 1 ? 100.f : 50.f;
        if (math::distance(node().position(), cam->position()) > limit) return;
    }
    aimCoupler(couplerVisF.get(), clampedF, ltHookF.get());
    aimCoupler(couplerVisB.get(), clampedB, ltHookB.get());
}

}  // namespace rc
