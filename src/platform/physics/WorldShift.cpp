#include "platform/physics/WorldShift.h"

#include <unordered_set>

#include "platform/core/Node.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/Constraints.h"
#include "platform/physics/detail/World.h"

namespace rc {
namespace {

bool under(const Node& node, const std::unordered_set<const Node*>& roots) {
    for (const Node* n = &node; n; n = n->parent())
        if (roots.contains(n)) return true;
    return false;
}

bool holdsPhysics(const Node& node) {
    return node.getComponentInChildren<Collider>(true) || node.getComponentInChildren<RigidBody>(true);
}

void moveOrigin(btTransform& t, const btVector3& offset) { t.setOrigin(t.getOrigin() + offset); }

}  // namespace

void WorldShift::apply(const std::vector<Node*>& nodes, Vec3 offset) {
    std::unordered_set<const Node*> listed;
    for (Node* n : nodes)
        if (n && !n->destroyed()) listed.insert(n);
    // Only the topmost of nested nodes moves: its children go with it.
    std::vector<Node*> roots;
    std::unordered_set<const Node*> rootSet;
    for (Node* n : nodes) {
        if (!n || n->destroyed() || rootSet.contains(n)) continue;
        bool nested = false;
        for (const Node* p = n->parent(); p && !nested; p = p->parent()) nested = listed.contains(p);
        if (nested) continue;
        roots.push_back(n);
        rootSet.insert(n);
    }
    if (roots.empty() || offset == Vec3(0.f)) return;

    bool physics = false;
    for (const Node* n : roots) physics = physics || holdsPhysics(*n);
    std::shared_ptr<physics_detail::World> world = physics ? physics_detail::World::current() : nullptr;
    // Moves the game made since the last step (teleports, kinematic targets) land first, where the
    // game put them; the shift then carries them along like everything else.
    if (world) world->sync();
    for (Node* n : roots) n->setPosition(n->position() + offset);
    if (world) world->shiftOrigin(physics_detail::toBt(offset), rootSet);
}

namespace physics_detail {

void World::shiftOrigin(const btVector3& offset, const std::unordered_set<const Node*>& roots) {
    bool staticsMoved = false;
    for (auto& bp : bodies_) {
        BodyProxy* b = bp.get();
        if (!b->body || !under(b->body->node(), roots)) continue;
        const Node& node = b->body->node();
        if (b->rb) {
            btRigidBody& rb = *b->rb;
            btTransform t = rb.getWorldTransform();
            moveOrigin(t, offset);
            rb.setWorldTransform(t);
            // Bullet takes a kinematic body's velocity from its last pose: both move together.
            btTransform last = rb.getInterpolationWorldTransform();
            moveOrigin(last, offset);
            rb.setInterpolationWorldTransform(last);
            if (rb.getBroadphaseHandle()) world_->updateSingleAabb(&rb);
            if (b->hasKinematicTarget) moveOrigin(b->kinematicTarget, offset);
            for (ColliderProxy* c : b->attachments) {
                if (!c->object) continue;
                btTransform at = c->object->getWorldTransform();
                moveOrigin(at, offset);
                c->object->setWorldTransform(at);
                if (c->object->getBroadphaseHandle()) world_->updateSingleAabb(c->object.get());
                if (!c->trigger) staticsMoved = true;
            }
        }
        // The node moved with the body: no teleport to find at the next sync.
        b->nodePosition = node.position();
        b->nodeRotation = node.rotation();
    }
    const Vec3 by = toVec(offset);
    for (auto& w : wheels_)
        if (w->body && w->body->body && w->grounded && under(w->body->body->node(), roots)) w->hit.point += by;
    for (auto& r : rods_) {
        // A rod end without a body is held at a world point.
        const Node* hookA = r->hookA.get();
        const Node* hookB = r->hookB.get();
        if (!r->a && hookA && under(*hookA, roots)) {
            r->localA += offset;
            if (r->constraint) r->constraint->localA += offset;
        }
        if (!r->b && hookB && under(*hookB, roots)) {
            r->localB += offset;
            if (r->constraint) r->constraint->localB += offset;
        }
    }
    for (auto& cp : colliders_) {
        ColliderProxy* c = cp.get();
        if (c->body || !c->built || !c->object || !under(c->collider->node(), roots)) continue;
        if (c->collider->kind_ == Collider::Kind::Controller) {
            c->placedPosition = c->collider->node().position();
            c->placedRotation = c->collider->node().rotation();
            c->object->setWorldTransform(toBt(c->placedPosition, c->placedRotation) * c->local);
            world_->updateSingleAabb(c->object.get());
            continue;
        }
        syncStatic(c);
        if (!c->trigger) staticsMoved = true;
    }
    if (staticsMoved) {
        // The cells hold world-space triangles of where the statics were.
        staticChanged();
        cells_.clear();
        ++cellGeneration_;
    }
}

}  // namespace physics_detail
}  // namespace rc
