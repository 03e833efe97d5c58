/*
 * A delayed call starts one endless routine, which recounts the grounded wheels every physics step
 * and hands over to Derail when none is left.
 */
#include "train/Bogie.h"

#include "platform/core/Node.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/WheelCollider.h"
#include "train/trainUnit.h"

namespace rc {

void Bogie::onCreate() {
    if (!hingeJoint) hingeJoint = node().getComponent<HingeJoint>();
}

void Bogie::onStart() {
    after(kCheckDelay, [this] { StartCheckDelayed(); });
}

void Bogie::StartCheckDelayed() {
    // Check never returns, so a repeated call would otherwise run a second loop beside the first.
    if (checking_) return;
    checking_ = true;
    startRoutine(Check());
}

Routine Bogie::Check() {
    for (;;) {
        // Counts down from the list size, so a missing wheel counts as off the rail: of four, one
        // missing and one airborne leave 2.
        onRail = static_cast<int>(wheelColliders.size());
        for (const Ref<WheelCollider>& w : wheelColliders) {
            const WheelCollider* wc = w.get();
            if (!wc || !wc->isGrounded()) --onRail;
        }
        if (onRail == 0) Derail();
        co_await nextPhysicsStep();
    }
}

void Bogie::Derail() {
    if (Node* grips = railGrips.get()) grips->setActive(false);
    if (trainUnit* unit = TU.get()) unit->markDerailed();
}

}  // namespace rc
