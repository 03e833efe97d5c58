/*
 * Puts a Bullet rigid body behind the component, through a record held by the physics world. Calls
 * that change velocity or apply forces go through ensureProxy first, which creates the record if
 * needed, while the velocity getters read only what already exists. Both then ask liveBody for the
 * Bullet body, so on a disabled component they do nothing or return zero. Position and rotation
 * are the node's own and do not depend on the record.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/World.h"

namespace rc {

using physics_detail::toBt;
using physics_detail::toVec;

RigidBody::~RigidBody() {
    if (proxy_ && world_) world_->removeBody(proxy_);
    proxy_ = nullptr;
}

// Const so that inertiaTensor can use it; the cast lets it create the record on demand. The first
// call also fixes which world this body belongs to, as world_ is not replaced afterwards.
physics_detail::BodyProxy* RigidBody::ensureProxy() const {
    auto* self = const_cast<RigidBody*>(this);
    if (!self->world_) self->world_ = physics_detail::World::current();
    if (!self->proxy_) self->proxy_ = self->world_->addBody(self);
    self->world_->ensureBody(self->proxy_);
    return self->proxy_;
}

void RigidBody::onEnable() {
    ensureProxy();
    world_->setBodyWanted(proxy_, true);
}

void RigidBody::onDisable() {
    if (proxy_ && world_) world_->setBodyWanted(proxy_, false);
}

void RigidBody::onDestroy() {
    if (proxy_ && world_) world_->removeBody(proxy_);
    // Cleared so that the destructor, which makes the same check, does not remove the record a
    // second time.
    proxy_ = nullptr;
}

namespace {
// Null unless the record exists, is wanted and already has its Bullet body; callers take null as
// nothing to act on.
btRigidBody* liveBody(const RigidBody& b, physics_detail::BodyProxy* p) {
    (void)b;
    return p && p->wanted && p->rb ? p->rb.get() : nullptr;
}
}  // namespace

Vec3 RigidBody::velocity() const {
    btRigidBody* rb = liveBody(*this, proxy_);
    return rb ? toVec(rb->getLinearVelocity()) : Vec3(0.f);
}

void RigidBody::setVelocity(Vec3 v) {
    if (btRigidBody* rb = liveBody(*this, ensureProxy())) {
        rb->setLinearVelocity(toBt(v));
        // Setting a velocity does not wake a sleeping body in Bullet, so it is woken here.
        world_->wake(proxy_);
    }
}

Vec3 RigidBody::angularVelocity() const {
    btRigidBody* rb = liveBody(*this, proxy_);
    return rb ? toVec(rb->getAngularVelocity()) : Vec3(0.f);
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (btRigidBody* rb = liveBody(*this, ensureProxy())) {
        rb->setAngularVelocity(toBt(w));
        world_->wake(proxy_);
    }
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
    btRigidBody* rb = liveBody(*this, proxy_);
    if (!rb) return Vec3(0.f);
    // Bullet expects the offset from the centre of mass in world axes, despite the name of its
    // method. A body turning at (0, 2, 0) rad/s adds (6, 0, 0) m/s at an offset of (0, 0, 3) m.
    return toVec(rb->getVelocityInLocalPoint(toBt(worldPoint) - rb->getCenterOfMassPosition()));
}

Vec3 RigidBody::position() const { return node().position(); }
Quat RigidBody::rotation() const { return node().rotation(); }

Vec3 RigidBody::centerOfMass() const {
    if (comSet_) return com_;
    return physics_detail::World::solidCentre(*this);
}

void RigidBody::setCenterOfMass(Vec3 local) {
    comSet_ = true;
    com_ = local;
    // Only a flag is set, and nothing is rebuilt in this call. Without a record the stored values
    // alone carry the change.
    if (proxy_) proxy_->shapeDirty = true;
}

void RigidBody::resetCenterOfMass() {
    comSet_ = false;
    if (proxy_) proxy_->shapeDirty = true;
}

Vec3 RigidBody::worldCenterOfMass() const { return node().transformPoint(centerOfMass()); }

Vec3 RigidBody::inertiaTensor() const {
    physics_detail::BodyProxy* p = ensureProxy();
    return toVec(p->inertia);
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* rb = liveBody(*this, ensureProxy());
    // The test reads the record's kinematic flag, not the public isKinematic field; the mass used
    // below is the record's too.
    if (!rb || proxy_->kinematic) return;
    const btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    // Bullet takes a force here, so the mass is multiplied in: 2 m/s^2 on 500 kg is applied as
    // 1000 N, which the division by mass turns back into 2.
    case ForceMode::Acceleration: rb->applyCentralForce(f * proxy_->mass); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f); break;
    }
    world_->wake(proxy_);
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) {
    addForce(math::rotate(node().rotation(), localForce), mode);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* rb = liveBody(*this, ensureProxy());
    if (!rb || proxy_->kinematic) return;
    const btVector3 t = toBt(torque);
    // Bullet stores the inverse inertia in world axes; inverting it again gives the tensor that
    // turns an angular acceleration into a torque.
    const btMatrix3x3 inertia = rb->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(inertia * t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t); break;
    }
    world_->wake(proxy_);
}

void RigidBody::addRelativeTorque(Vec3 localTorque, ForceMode mode) {
    addTorque(math::rotate(node().rotation(), localTorque), mode);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* rb = liveBody(*this, ensureProxy());
    if (!rb || proxy_->kinematic) return;
    // Lever arm in world axes, as Bullet expects. A zero arm, or one parallel to the force, adds
    // no spin.
    const btVector3 arm = toBt(worldPoint) - rb->getCenterOfMassPosition();
    const btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force: rb->applyForce(f, arm); break;
    case ForceMode::Acceleration: rb->applyForce(f * proxy_->mass, arm); break;
    case ForceMode::Impulse: rb->applyImpulse(f, arm); break;
    // Given as an impulse of mass times velocity, so the centre of mass gains f at once, while the
    // spin from the arm still depends on the inertia.
    case ForceMode::VelocityChange: rb->applyImpulse(f * proxy_->mass, arm); break;
    }
    world_->wake(proxy_);
}

void RigidBody::movePosition(Vec3 p) { node().setPosition(p); }
void RigidBody::moveRotation(Quat q) { node().setRotation(q); }

void RigidBody::sleep() {
    if (btRigidBody* rb = liveBody(*this, ensureProxy())) {
        if (proxy_->kinematic) return;
        // Both velocities are cleared first, so that the body does not resume its old motion when
        // it is woken.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // The forced call takes effect even in states where Bullet's ordinary setter leaves the
        // activation state unchanged, such as disabled deactivation.
        rb->forceActivationState(ISLAND_SLEEPING);
        rb->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::wakeUp() {
    if (liveBody(*this, ensureProxy())) world_->wake(proxy_);
}

// A disabled or kinematic body reports false, so false does not prove that the body is moving.
bool RigidBody::isSleeping() const {
    btRigidBody* rb = liveBody(*this, proxy_);
    return rb && !proxy_->kinematic && !rb->isActive();
}

}  // namespace rc
