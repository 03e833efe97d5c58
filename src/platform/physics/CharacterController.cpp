/*
 * Moves a capsule through the Bullet world by sweeping its shape instead of applying forces. A
 * move first syncs the world, then tries the path with a step up and, if that is refused, again
 * without one; both tries share the position and contact flags through captured state. The final
 * position is written to the node and to the collision object. simpleMove adds gravity on top and
 * relies on the flags left by the previous move.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/detail/World.h"

namespace rc {

using physics_detail::toBt;
using physics_detail::toVec;

namespace {

struct SweepResult {
    bool hit = false;
    double fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

// Closest solid collider in the way of the capsule (triggers, its own capsule and layers it does not
// collide with are passed through).
struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    std::uint32_t mask;
    Sweep(const btVector3& from, const btVector3& to, const btCollisionObject* s, std::uint32_t m)
        : ClosestConvexResultCallback(from, to), self(s), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return false;
        const auto* t = static_cast<const physics_detail::ObjectTag*>(o->getUserPointer());
        // For a compound body this is only a coarse test on the layer bits of the whole object;
        // addSingleResult checks the child that was hit.
        if (!t || !(t->layerBits & mask)) return false;
        if (t->collider && t->collider->trigger) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const auto* t = static_cast<const physics_detail::ObjectTag*>(r.m_hitCollisionObject->getUserPointer());
        if (t && !t->collider && t->body) {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const physics_detail::ColliderProxy* c = physics_detail::World::colliderOf(r.m_hitCollisionObject, child);
            // Returning the current closest fraction without recording anything drops this child,
            // so the sweep goes on to find what lies behind it.
            if (c && !((mask >> c->layer) & 1u)) return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

CharacterController::CharacterController() : Collider(Kind::Controller) {}

unsigned CharacterController::move(Vec3 motion) {
    collisionFlags_ = CollisionNone;
    // Without a place in the world the node still moves by the full motion, with no collision and
    // no flags.
    if (!isActiveAndEnabled() || !world_ || !proxy_) {
        node().setPosition(node().position() + motion);
        return collisionFlags_;
    }
    physics_detail::World& world = *world_;
    // Must come before the shape and object are read, since pending collider changes are applied
    // here.
    world.sync();
    if (!proxy_->shape || !proxy_->object) {
        node().setPosition(node().position() + motion);
        return collisionFlags_;
    }
    auto* capsule = static_cast<btConvexShape*>(proxy_->shape.get());
    const btCollisionObject* self = proxy_->object.get();
    const std::uint32_t mask = world.collideMaskOf(node().layer());
    const double skin = std::max(0.001f, skinWidth);
    // A surface is walkable when its normal's y reaches this cosine, about 0.707 for a 45 degree
    // limit.
    const double minWalkNormal = std::cos(std::clamp(slopeLimit, 0.f, 90.f) * math::kDegToRad);
    const btVector3 up(0, 1, 0);
    const Vec3 start = node().position();
    const btVector3 offset = toBt(math::rotate(node().rotation(), center));
    // The sweeps work on the capsule centre; the same offset is taken off again before the node is
    // placed.
    btVector3 pos = toBt(start) + offset;
    const btQuaternion upright = btQuaternion::getIdentity();

    auto sweep = [&](const btVector3& from, const btVector3& to) {
        SweepResult out;
        if ((to - from).length2() < 1e-14) return out;
        Sweep cb(from, to, self, mask);
        world.bt().convexSweepTest(capsule, btTransform(upright, from), btTransform(upright, to), cb, 0.0);
        if (cb.hasHit()) {
            out.hit = true;
            out.fraction = cb.m_closestHitFraction;
            out.normal = cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : up;
            out.point = cb.m_hitPointWorld;
        }
        return out;
    };
    // Moves along `delta` until something is in the way, keeping the skin gap.
    auto advance = [&](const btVector3& delta, SweepResult& result) {
        const double length = delta.length();
        if (length < 1e-9) {
            result = SweepResult{};
            return;
        }
        const btVector3 dir = delta / length;
        // Sweeps further than the move by the skin, so a wall just past the end still stops the
        // capsule short of it.
        result = sweep(pos, pos + dir * (length + skin));
        if (!result.hit) {
            pos += delta;
            return;
        }
        // With a skin of 0.02 and a delta of 1, a hit at fraction 0.5 lies 0.51 away and allows
        // 0.49. A hit nearer than the skin gives 0 rather than a step backwards.
        const double travel = std::max(0.0, result.fraction * (length + skin) - skin);
        pos += dir * travel;
    };

    const btVector3 all = toBt(motion);
    const double vertical = all.dot(up);
    const btVector3 across = all - up * vertical;
    const bool walking = across.length2() > 1e-12;
    const btVector3 origin = pos;
    // Height of the capsule's lowest point before the move; a height under two radii counts as a
    // sphere.
    const double bottom = origin.y() - 0.5 * std::max(height, 2.f * radius);
    SweepResult r;

    // One try at the move: rise (the motion's rising part, then the step height), go across sliding
    // along walls, come down (the step height, then the motion's falling part). A try whose step
    // lands higher than stepOffset above where it started is refused.
    auto attempt = [&](double stepHeight) {
        // Position and flags start afresh, so a refused try leaves nothing behind for the next
        // one.
        pos = origin;
        collisionFlags_ = CollisionNone;
        if (vertical > 0) {
            advance(up * vertical, r);
            if (r.hit) collisionFlags_ |= CollisionAbove;
        }
        double stepped = 0;
        if (stepHeight > 0) {
            const btVector3 before = pos;
            advance(up * stepHeight, r);
            // The rise actually achieved, which a low ceiling can cut short; the way down must
            // undo this amount and not the full step height.
            stepped = (pos - before).dot(up);
        }
        btVector3 horizontal = across;
        for (int i = 0; i < 4 && horizontal.length2() > 1e-12; ++i) {
            const btVector3 before = pos;
            advance(horizontal, r);
            if (!r.hit) break;
            collisionFlags_ |= CollisionSides;
            btVector3 rest = horizontal - (pos - before);
            btVector3 n = r.normal;
            n -= up * n.dot(up);  // walls push sideways only
            if (n.length2() < 1e-12) break;
            n.normalize();
            // Removes the part of the remaining motion that runs into the wall: (1, 0, 1) against
            // a normal of (-1, 0, 0) goes on as (0, 0, 1). The loop's limit of four ends the
            // sliding in tight corners.
            rest -= n * rest.dot(n);
            horizontal = rest;
        }
        const double down = stepped + std::max(0.0, -vertical);
        if (down <= 0) return true;
        advance(up * -down, r);
        // A step up that finds no ground on the way down is refused; a plain try just ends in the
        // air.
        if (!r.hit) return stepped <= 0;
        if (r.normal.dot(up) >= minWalkNormal - 1e-6) collisionFlags_ |= CollisionBelow;
        else collisionFlags_ |= CollisionSides;
        // Measured from the starting bottom: with a stepOffset of 0.3, a contact 0.25 up is
        // accepted and one 0.35 up is refused.
        return stepped <= 0 || r.point.y() - bottom <= stepOffset + 1e-3;
    };
    // The second try runs with no step height, so its result is always accepted.
    if (!(walking && stepOffset > 0 && attempt(stepOffset))) attempt(0);

    const Vec3 end = toVec(pos - offset);
    node().setPosition(end);
    const double dt = Runtime::current().deltaTime();
    // Taken from the distance really covered, so a blocked move reads slower than the motion asked
    // for.
    velocity_ = dt > 0 ? (end - start) / static_cast<float>(dt) : Vec3(0.f);
    proxy_->placedPosition = node().position();
    proxy_->placedRotation = node().rotation();
    // Updates the collision object and its broadphase box at once, so later sweeps meet the
    // capsule at its new place.
    proxy_->object->setWorldTransform(physics_detail::toBt(proxy_->placedPosition, proxy_->placedRotation) * proxy_->local);
    world.bt().updateSingleAabb(proxy_->object.get());
    return collisionFlags_;
}

bool CharacterController::simpleMove(Vec3 speed) {
    const float dt = static_cast<float>(Runtime::current().deltaTime());
    const float g = -physics_detail::toVec(world_ ? world_->gravity() : btVector3(0, -9.81, 0)).y;
    fallSpeed_ = isGrounded() ? 0.f : fallSpeed_ + g * dt;
    // speed.y is ignored. The downward speed of at least 0.5 m/s keeps pressing a grounded capsule
    // onto the floor, as the ground flag is only set by a downward hit.
    const Vec3 motion(speed.x * dt, -std::max(fallSpeed_, 0.5f) * dt, speed.z * dt);
    move(motion);
    return isGrounded();
}

}  // namespace rc
