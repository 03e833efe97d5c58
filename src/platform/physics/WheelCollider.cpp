/*
 * Links a wheel to a state record in the physics world and reads speed, ground contact and pose
 * back from it. The record is created on first enable and kept through disabling, so rpm still
 * reads it then, while isGrounded also needs the wheel to be wanted. getWorldPose falls back to
 * the node when the record cannot place the wheel.
 */
#include "platform/physics/WheelCollider.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/WheelModel.h"
#include "platform/physics/detail/World.h"

namespace rc {

using physics_detail::toBt;
using physics_detail::toQuat;
using physics_detail::toVec;

float WheelFrictionCurve::evaluate(float slip) const { return static_cast<float>(physics_detail::curveValue(*this, slip)); }
float WheelFrictionCurve::peak() const { return static_cast<float>(physics_detail::curvePeak(*this)); }

WheelCollider::~WheelCollider() {
    if (state_ && world_) world_->removeWheel(state_);
    state_ = nullptr;
}

void WheelCollider::onEnable() {
    if (!world_) world_ = physics_detail::World::current();
    if (!state_) state_ = world_->addWheel(this);
    world_->setWheelWanted(state_, true);
}

void WheelCollider::onDisable() {
    if (state_ && world_) world_->setWheelWanted(state_, false);
}

void WheelCollider::onDestroy() {
    if (state_ && world_) world_->removeWheel(state_);
    state_ = nullptr;
}

float WheelCollider::rpm() const {
    // From radians per second to turns per minute: an omega of 2 pi reads as 60.
    return state_ ? static_cast<float>(state_->omega * 60.0 / (2.0 * M_PI)) : 0.f;
}

bool WheelCollider::isGrounded() const { return state_ && state_->wanted && state_->grounded; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = state_->hit;
    // The collider is taken from the ground reference at the time of the call, replacing whatever
    // the stored hit holds.
    hit.collider = state_->ground.get();
    return true;
}

RigidBody* WheelCollider::attachedRigidbody() const {
    // Until the record names a body, it is looked up through the node's parents.
    if (state_ && state_->body) return state_->body->body;
    return node().getComponentInParent<RigidBody>();
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const float spin = state_ ? static_cast<float>(state_->spinAngle) : 0.f;
    // With no placed wheel on a live body, the wheel is shown at full suspension travel below its
    // centre, keeping its last spin if there is a record.
    if (!state_ || !state_->placed || !state_->body || !state_->body->rb) {
        position = node().transformPoint(center) - node().up() * suspensionDistance;
        rotation = node().rotation() * glm::angleAxis(spin, math::right);
        return;
    }
    const btTransform& t = state_->body->rb->getWorldTransform();
    const btMatrix3x3 basis = t.getBasis() * state_->localBasis;
    const btVector3 up = basis * btVector3(0, 1, 0);
    // Travel runs down the wheel's up axis from its mount: grounded with an extension of 0.1, the
    // wheel sits 0.1 below it; in the air it hangs the full suspensionDistance.
    const double drop = state_->grounded ? state_->extension : suspensionDistance;
    position = toVec(t * state_->localOrigin - up * drop);
    btQuaternion q;
    basis.getRotation(q);
    // Spin is multiplied on the right, so the wheel turns about its own axle whatever the body's
    // attitude.
    rotation = toQuat(q) * glm::angleAxis(spin, math::right);
}

}  // namespace rc
