#include "train/LoadManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "train/trainUnit.h"

namespace rc {

void LoadManager::onStart() {
    Initialise();
    setWheelFriction();
    if (trainUnit* unit = tu.get()) unit->loadManager = this;
}

void LoadManager::Initialise() {
    load = std::clamp(load, 0.f, 1.f);
    if (!rb.empty()) {
        const float share = totalMass() / static_cast<float>(rb.size());
        for (const Ref<RigidBody>& body : rb)
            if (RigidBody* b = body.get()) b->mass = share;
    }
    trainUnit* unit = tu.get();
    if (!unit || unit->wheels.empty()) return;
    WheelCollider* first = unit->wheels.front().wc.get();
    if (!first) return;
    // Only the empty weight is scaled: the load enters spring and damper as it is.
    const float n = static_cast<float>(unit->wheels.size());
    wcSpring = first->suspensionSpring;
    wcSpring.spring = (emptyWeight * kSpringPerEmptyKg + maxLoadWeight * load) / n;
    wcSpring.damper = (maxLoadWeight * load + emptyWeight * kDamperPerEmptyKg) / n;
    for (const trainWheel& w : unit->wheels)
        if (WheelCollider* wc = w.wc.get()) wc->suspensionSpring = wcSpring;
}

bool LoadManager::stillEnough() const {
    // Only engines keep `speed` current; a wagon's stays at its template value.
    const trainUnit* unit = tu.get();
    return !unit || unit->speed < kStillSpeed;
}

namespace {
// Steps of 0.01 summed in floats drift; kept to five places, a hundred of them make exactly 1.
float tidy(float fraction) { return std::round(fraction * 1e5f) / 1e5f; }
}  // namespace

void LoadManager::LoadFreight() {
    if (!stillEnough() || load >= 1.f) return;
    load = std::min(tidy(load + kStep), 1.f);
    Initialise();
}

void LoadManager::UnloadFreight() {
    if (!stillEnough() || load <= 0.f) return;
    load = std::max(tidy(load - kStep), 0.f);
    Initialise();
}

void LoadManager::setWheelFriction() {
    wfc = WheelFrictionCurve{0.12f, 1.f, 0.35f, 0.85f, 1.f};
    trainUnit* unit = tu.get();
    if (!unit) return;
    for (const trainWheel& w : unit->wheels)
        if (WheelCollider* wc = w.wc.get()) {
            wc->forwardFriction = wfc;
            wc->sidewaysFriction = wfc;
        }
}

}  // namespace rc
