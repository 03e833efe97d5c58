/*
 * Ties the component's enable, disable and destroy calls to a joint record in the physics world.
 * The first enable creates the record and marks it wanted, disabling only clears that mark, and
 * destruction removes the record.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/World.h"

namespace rc {

HingeJoint::~HingeJoint() {
    if (proxy_ && world_) world_->removeJoint(proxy_);
    proxy_ = nullptr;
}

void HingeJoint::onEnable() {
    if (!world_) world_ = physics_detail::World::current();
    if (!proxy_) proxy_ = world_->addJoint(this);
    world_->setJointWanted(proxy_, true);
}

void HingeJoint::onDisable() {
    if (proxy_ && world_) world_->setJointWanted(proxy_, false);
}

void HingeJoint::onDestroy() {
    if (proxy_ && world_) world_->removeJoint(proxy_);
    proxy_ = nullptr;
}

// A joint record can exist without a constraint, so both are checked before angle() reads from it.
bool HingeJoint::isConnected() const { return proxy_ && proxy_->constraint; }

float HingeJoint::angle() const {
    if (!isConnected()) return 0.f;
    return static_cast<float>(proxy_->constraint->getHingeAngle()) * math::kRadToDeg;
}

}  // namespace rc
