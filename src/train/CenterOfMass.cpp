/*
 * Reads the body's centre of mass at creation and writes it back with the offset at start, so the
 * offset builds on the recorded point.
 */
#include "train/CenterOfMass.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"

namespace rc {

void CenterOfMass::onCreate() {
    if (const RigidBody* body = node().getComponent<RigidBody>()) computed_ = body->centerOfMass();
}

void CenterOfMass::onStart() {
    if (RigidBody* body = node().getComponent<RigidBody>()) body->setCenterOfMass(computed_ + centerOfMassOffset);
}

}  // namespace rc
