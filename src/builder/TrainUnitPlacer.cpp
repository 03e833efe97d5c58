/*
 * Applies the placer's pending requests in each physics step, changing the body's mode before
 * posing it; while TU has no body, the flags stay raised and wait.
 */
#include "builder/TrainUnitPlacer.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "train/trainUnit.h"

namespace rc {

void TrainUnitPlacer::onPhysicsStep() {
    trainUnit* unit = TU.get();
    RigidBody* body = unit ? unit->RB.get() : nullptr;
    if (!body) return;
    if (_moveON) {
        _moveON = false;
        body->setKinematic(true);
    }
    if (_moveOFF) {
        _moveOFF = false;
        body->setKinematic(false);
    }
    if (_doMove)
        if (const Node* at = target.get()) body->node().setPose(at->position() + math::up, at->rotation());
}

}  // namespace rc
