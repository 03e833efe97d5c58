/*
 * Ties a collider component to its proxy in the physics world. Enabling creates the proxy on first
 * use and marks it wanted, disabling only clears that mark, and destroying removes it. The shared
 * pointer to the world keeps that world alive for the removal.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Node.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/World.h"

namespace rc {

using physics_detail::toBt;
using physics_detail::toVec;

Collider::~Collider() {
    if (proxy_ && world_) world_->removeCollider(proxy_);
    proxy_ = nullptr;
}

void Collider::setMaterial(const PhysicMaterial& m) {
    ownMaterial_ = std::make_shared<PhysicMaterial>(m);
    material = ownMaterial_.get();
}

RigidBody* Collider::attachedRigidbody() const {
    // Once built, the proxy knows its body; before that the node's ancestors are searched.
    if (proxy_ && proxy_->built) return proxy_->body ? proxy_->body->body : nullptr;
    if (kind_ == Kind::Controller) return nullptr;
    return node().getComponentInParent<RigidBody>();
}

bool Collider::inWorld() const {
    if (!proxy_ || !proxy_->wanted || !proxy_->shape) return false;
    // A collider is present either as an object of its own or as a child of a body's compound.
    return proxy_->object != nullptr || (proxy_->inCompound && proxy_->body && proxy_->body->rb);
}

Bounds Collider::bounds() const {
    Bounds b;
    if (!inWorld()) {
        b.center = node().position();
        return b;
    }
    btVector3 mn, mx;
    if (proxy_->object) {
        proxy_->shape->getAabb(proxy_->object->getWorldTransform(), mn, mx);
    } else {
        const physics_detail::BodyProxy& body = *proxy_->body;
        btTransform child = proxy_->local;
        // Compound children sit relative to the centre of mass: a local y of 1 with com at 0.4
        // becomes 0.6.
        child.setOrigin(child.getOrigin() - body.com);
        proxy_->shape->getAabb(body.rb->getWorldTransform() * child, mn, mx);
    }
    b.center = toVec((mn + mx) * 0.5);
    b.extents = toVec((mx - mn) * 0.5);
    return b;
}

void Collider::onEnable() {
    if (!world_) world_ = physics_detail::World::current();
    if (!proxy_) proxy_ = world_->addCollider(this);
    world_->setColliderWanted(proxy_, true);
}

void Collider::onDisable() {
    if (proxy_ && world_) world_->setColliderWanted(proxy_, false);
}

void Collider::onDestroy() {
    if (proxy_ && world_) world_->removeCollider(proxy_);
    // Cleared so the destructor does not remove the proxy a second time.
    proxy_ = nullptr;
}

}  // namespace rc
