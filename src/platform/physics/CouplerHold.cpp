/*
 * Registers a coupler clamp with the physics world and reports on the rod held there. The proxy is
 * made on first enable, kept while disabled, and removed once, by onDestroy or the destructor.
 */
#include "platform/physics/CouplerHold.h"

#include "platform/core/Node.h"
#include "platform/physics/detail/World.h"

namespace rc {

CouplerHold::~CouplerHold() {
    if (proxy_ && world_) world_->removeHold(proxy_);
    proxy_ = nullptr;
}

void CouplerHold::onEnable() {
    if (!world_) world_ = physics_detail::World::current();
    if (!proxy_) proxy_ = world_->addHold(this);
    world_->setHoldWanted(proxy_, true);
}

void CouplerHold::onDisable() {
    if (proxy_ && world_) world_->setHoldWanted(proxy_, false);
}

void CouplerHold::onDestroy() {
    if (proxy_ && world_) world_->removeHold(proxy_);
    proxy_ = nullptr;
}

void CouplerHold::setTarget(Node* otherHook) {
    target_ = otherHook;
    if (proxy_ && world_ && proxy_->rod) {
        // Dropping the current rod lets the new target take effect.
        world_->releaseRod(proxy_);
    }
}

Node* CouplerHold::heldHook() const {
    if (!proxy_ || !proxy_->rod) return nullptr;
    const physics_detail::Rod& rod = *proxy_->rod;
    Node* own = node().parent();
    Node* a = rod.hookA.get();
    // Either end of the rod may be this clamp's own hook, so the other one is returned.
    return a == own ? rod.hookB.get() : a;
}

bool CouplerHold::isHolding() const { return proxy_ && proxy_->rod && proxy_->rod->constraint; }

float CouplerHold::rodLength() const { return isHolding() ? static_cast<float>(proxy_->rod->length) : 0.f; }

}  // namespace rc
