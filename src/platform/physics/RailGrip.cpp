/*
 * Creates the grip's record in the physics world on first enable, switches its wanted mark with
 * the component, and reads back the results stored there per grip point.
 */
#include "platform/physics/RailGrip.h"

#include "platform/physics/detail/World.h"

namespace rc {

RailGrip::~RailGrip() {
    if (proxy_ && world_) world_->removeGrip(proxy_);
    proxy_ = nullptr;
}

void RailGrip::onEnable() {
    if (!world_) world_ = physics_detail::World::current();
    if (!proxy_) proxy_ = world_->addGrip(this);
    world_->setGripWanted(proxy_, true);
}

void RailGrip::onDisable() {
    if (proxy_ && world_) world_->setGripWanted(proxy_, false);
}

void RailGrip::onDestroy() {
    if (proxy_ && world_) world_->removeGrip(proxy_);
    proxy_ = nullptr;
}

bool RailGrip::isGuided(int point) const {
    return proxy_ && proxy_->wanted && point >= 0 && point < 2 && proxy_->guided[point];
}

// Zero means either exactly centred or not guided; isGuided tells the two apart.
float RailGrip::lateralError(int point) const {
    return isGuided(point) ? static_cast<float>(proxy_->error[point]) : 0.f;
}

}  // namespace rc
