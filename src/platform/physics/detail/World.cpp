/*
 * Runs one Runtime's physics on Bullet: proxy records mirror the collider, body, wheel, grip,
 * joint and coupler components, and Bullet's objects are made to agree with them. Registration
 * calls mostly record what is wanted and raise dirty flags; sync() then assigns parts to bodies,
 * places shapes, builds or re-poses bodies, and last makes the constraints, which need finished
 * bodies. step() syncs, adds wheel forces and grip rows, advances Bullet once, writes awake bodies
 * back to their nodes and compares contacts with the step before. deliverEvents() follows and
 * calls the components, outside Bullet's own step. Proxies hold raw pointers to one another, so
 * each removal has to clear the pointers others keep before the proxy is freed.
 */
#include "platform/physics/detail/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RailGrip.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/Constraints.h"
#include "platform/physics/detail/TriangleShapes.h"
#include "platform/physics/detail/WheelModel.h"

namespace rc::physics_detail {
namespace {

// Applies to solid pairs in collectEvents(); a trigger pair needs real overlap, a distance below
// zero.
constexpr double kContactDistance = 0.005;   // metres: solid shapes closer than this touch
constexpr double kSleepLinear = 0.05;        // m/s
constexpr double kSleepAngular = 0.05;       // rad/s
constexpr double kWheelWakeTorque = 1.0;     // N m of motor torque that wakes a sleeping body
// Shared by two counters: releasedSteps of a sleeping body in updateWheels() and holdReleasedSteps
// of a held wheel in updateWheel(). Changing it alters how long a brake release must last in both
// states, awake and asleep.
constexpr int kBrakeReleaseWakeSteps = 6;    // steps of released brakes that wake a sleeping body
constexpr double kHoldSpeed = 0.05;          // m/s: a braked wheel's contact slower than this is held
constexpr double kHoldSpin = 0.2;            // rad/s: a body turning faster is not held
constexpr double kHoldGain = 0.5;            // share of a step's stopping force a held wheel keeps
constexpr double kGuideErp = 0.2;            // share of the grip offset corrected per step
constexpr double kStaticFrictionSpeed = 0.1; // m/s: slower new contacts take the static friction
const PhysicMaterial kDefaultMaterial{};

// The objects this world adds carry an ObjectTag as user pointer, a body's own or a collider's.
// Shapes use their user pointer for something else, the ColliderProxy itself, so the two must not
// be mixed up. The result is null for an object without a tag.
ObjectTag* tagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }

// buildJoint() enters the link on both sides, so searching the list of one body is enough.
bool bodiesLinked(const BodyProxy* a, const BodyProxy* b) {
    if (!a || !b) return false;
    return std::find(a->linked.begin(), a->linked.end(), b) != a->linked.end();
}

// Layer matrix, joints and the rules of who may touch whom, applied when a broadphase pair forms.
struct LayerFilter : btOverlapFilterCallback {
    // The verdict holds for as long as the pair stays cached. Code that changes layers or joints
    // therefore has to drop the pair or add the objects again; see refreshFilters(), buildJoint()
    // and teardownJoint().
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const ObjectTag* t0 = tagOf(o0);
        const ObjectTag* t1 = tagOf(o1);
        // Objects without a tag fall back to Bullet's usual test of group against mask, in both
        // directions.
        if (!t0 || !t1)
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        // For a body these bits are the union over its solid children, so passing here means that
        // some of the shapes may meet. childPairAllowed() then decides shape by shape.
        if (!(t0->layerBits & t1->collideMask) || !(t1->layerBits & t0->collideMask)) return false;
        // Triggers and mesh attachments carry the tag of the body they ride on, so this keeps a
        // body from touching its own parts.
        if (t0->body && t0->body == t1->body) return false;
        if (bodiesLinked(t0->body, t1->body)) return false;
        const bool trigger0 = t0->collider && t0->collider->trigger;
        const bool trigger1 = t1->collider && t1->collider->trigger;
        const bool moving0 = t0->body || t0->controller;
        const bool moving1 = t1->body || t1->controller;
        // A trigger reports when at least one side belongs to a body or is a controller. Two
        // static ones form no pair.
        if (trigger0 || trigger1) return moving0 || moving1;
        // Dynamic means the rigid body object itself: a tag with a body but no collider. A mesh
        // attachment has both, so a mesh riding on a moving body forms no pair with a static
        // floor, while it still meets another dynamic body.
        const bool dynamic0 = t0->body && !t0->collider && !t0->body->kinematic;
        const bool dynamic1 = t1->body && !t1->collider && !t1->body->kinematic;
        return dynamic0 || dynamic1;
    }
};

// buildShape() puts the proxy on the shape, which is how a child of a compound is told from its
// siblings. A shape without that pointer falls back to the object's tag, which names a collider
// for statics, attachments and controllers and none for a rigid body.
ColliderProxy* shapeCollider(const btCollisionObjectWrapper* w) {
    if (auto* p = static_cast<ColliderProxy*>(w->getCollisionShape()->getUserPointer())) return p;
    const ObjectTag* t = tagOf(w->getCollisionObject());
    return t ? t->collider : nullptr;
}

// Compound children carry their collider; note it in the point and combine the materials.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                    int) {
    ColliderProxy* c0 = shapeCollider(w0);
    ColliderProxy* c1 = shapeCollider(w1);
    // The index fields are overwritten with the place in the body's children, so that colliderOf()
    // can find the collider again when collectEvents() reads the point after the step. -1 marks a
    // side that is not part of a compound.
    cp.m_index0 = c0 && c0->inCompound ? c0->childIndex : -1;
    cp.m_index1 = c1 && c1->inCompound ? c1->childIndex : -1;
    const PhysicMaterial& m0 = c0 && c0->material ? *c0->material : kDefaultMaterial;
    const PhysicMaterial& m1 = c1 && c1->material ? *c1->material : kDefaultMaterial;
    double friction = PhysicMaterial::combine(m0.dynamicFriction, m1.dynamicFriction, m0.frictionCombine, m1.frictionCombine);
    const btRigidBody* b0 = btRigidBody::upcast(w0->getCollisionObject());
    const btRigidBody* b1 = btRigidBody::upcast(w1->getCollisionObject());
    // Relative velocity of the two surfaces at the point. Objects that are not rigid bodies, such
    // as statics, attachments and controllers, count as standing still.
    btVector3 v(0, 0, 0);
    if (b0) v += b0->getVelocityInLocalPoint(cp.getPositionWorldOnA() - b0->getCenterOfMassPosition());
    if (b1) v -= b1->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b1->getCenterOfMassPosition());
    // Compared squared, so 0.1 m/s becomes 0.01. The larger coefficient is taken, so a static
    // friction set below the dynamic one does not lower the grip. The choice is made when the
    // point is added, not again while it lasts.
    if (v.length2() < kStaticFrictionSpeed * kStaticFrictionSpeed)
        friction = std::max(friction, static_cast<double>(PhysicMaterial::combine(
                                          m0.staticFriction, m1.staticFriction, m0.frictionCombine, m1.frictionCombine)));
    cp.m_combinedFriction = friction;
    cp.m_combinedRestitution = PhysicMaterial::combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

// Tests one direction only, which is enough because ignoreLayerCollision() keeps the matrix
// symmetric. With a mask of 0xFFFFF7FF and the other shape on layer 11, the shift brings the
// cleared bit down to bit 0 and the pair is refused. Shapes without a collider are let through.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderProxy*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderProxy*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return (c0->tag.collideMask >> c1->layer) & 1u;
}

void installCallbacks() {
    // Bullet's hooks are plain globals shared by all worlds of the process. Setting them once is
    // enough because the functions find what they need through the objects and shapes they are
    // given, not through a particular World.
    static bool done = false;
    if (done) return;
    done = true;
    gContactAddedCallback = onContactAdded;
    gCompoundChildShapePairCallback = childPairAllowed;
    // Two bodies of several shapes each (a unit and the walking character) meet shape by shape too.
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
}

// Pose of `node` in the frame of its ancestor `top` (scale of the nodes in between included in
// `scale`). False when `top` is not an ancestor.
bool poseIn(const Node* node, const Node* top, Vec3& position, Quat& rotation, Vec3& scale) {
    position = Vec3(0.f);
    rotation = math::identity();
    scale = Vec3(1.f);
    // Climbs from the node, applying each level's scale, rotation and offset in turn. A node at
    // (1,0,0) under a parent at (0,2,0) with scale 2 gives (1,0,0) and then (2,2,0). The scale of
    // `top` itself is not included, so callers multiply by it. When false is returned the outputs
    // hold a partial result.
    for (const Node* n = node; n != top; n = n->parent()) {
        if (!n) return false;
        position = n->localPosition() + math::rotate(n->localRotation(), n->localScale() * position);
        rotation = n->localRotation() * rotation;
        scale = n->localScale() * scale;
    }
    return true;
}

// Multiplies the local scales up to the root, without regard to rotations in between, and drops
// the signs, so a mirrored node gets the same shape size as a plain one.
Vec3 scaleToRoot(const Node* node) {
    Vec3 s(1.f);
    for (const Node* n = node; n; n = n->parent()) s *= n->localScale();
    return glm::abs(s);
}

// Weak pointers, so that this table does not keep a world alive. It is a function static so that
// it exists whenever the first world asks for it.
std::unordered_map<const Runtime*, std::weak_ptr<World>>& worlds() {
    static std::unordered_map<const Runtime*, std::weak_ptr<World>> map;
    return map;
}

// Erasing destroys the item, so pointers to it must be cleared beforehand. The others keep their
// order and, being held by unique_ptr, their addresses. An item that is not in the list is
// ignored.
template <class T>
void eraseOwned(std::vector<std::unique_ptr<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
    if (it != list.end()) list.erase(it);
}

bool hasHook(const Component& c, unsigned hook) { return (c.hooks() & hook) != 0; }

// Bullet's world, but bodies asleep are not damped or predicted: they stand still (Bullet zeroes
// their velocities when they fall asleep), so their parked trains cost next to nothing.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

}  // namespace

// Bullet's body frame sits at the centre of mass, the node's origin at -com from there. With com
// (0,1,0) and an unrotated body at (5,3,0) the node is at (5,2,0). It undoes the start transform
// of buildBody() and needs rb to exist.
btTransform BodyProxy::nodeTransform() const {
    return rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -com);
}

// ---------------------------------------------------------------- life cycle

World::World(Runtime& runtime) : runtime_(runtime) {
    installCallbacks();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // Moved objects look for new pairs once, in the broadphase's collide pass, instead of at each
    // box update. The many updateSingleAabb() calls here would otherwise each cost a search.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<LayerFilter>();
    // The pair cache keeps a plain pointer, so filter_ has to live as long as pairs can form.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(gravity_);
    // Bullet now refreshes the boxes of active objects only. Whoever moves a static or sleeping
    // object here must call updateSingleAabb() for it, or it goes on colliding at its old place.
    world_->setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world_->getSolverInfo();
    info.m_numIterations = 10;
    info.m_erp = 0.2;
    // Penetration is corrected apart from the real velocities, so pushing overlapping shapes apart
    // does not give them speed.
    info.m_splitImpulse = true;
    // Every layer meets every other until ignoreLayerCollision() clears bits.
    matrix_.fill(0xFFFFFFFFu);
}

World::~World() {
    // Constraints go first because they refer to the bodies, then the collision objects, then the
    // bodies. Bullet's world must hold none of them by the time the members are destroyed.
    for (auto& r : rods_)
        if (r->constraint) world_->removeConstraint(r->constraint.get());
    for (auto& j : joints_)
        if (j->constraint) world_->removeConstraint(j->constraint.get());
    for (auto& g : grips_)
        if (g->constraint && g->constraint->isEnabled()) world_->removeConstraint(g->constraint.get());
    for (auto& c : colliders_)
        if (c->object && c->object->getBroadphaseHandle()) world_->removeCollisionObject(c->object.get());
    for (auto& b : bodies_)
        if (b->rb && b->rb->getBroadphaseHandle()) world_->removeRigidBody(b->rb.get());
    auto& map = worlds();
    // The count has already dropped to zero here, so this world's own entry reads as expired. An
    // entry that has since been given to a new world is not expired and stays.
    auto it = map.find(&runtime_);
    if (it != map.end() && it->second.expired()) map.erase(it);
}

std::shared_ptr<World> World::current() {
    Runtime& rt = Runtime::current();
    auto& map = worlds();
    // The lookup leaves an empty entry when there is none; lock() then gives null and a world is
    // made for this runtime.
    if (auto existing = map[&rt].lock()) return existing;
    auto world = std::make_shared<World>(rt);
    map[&rt] = world;
    // The runtime keeps the world alive through its physics system and drops it last, after every
    // component has gone.
    world->system_ = rt.addSystem(SystemPhase::PhysicsStep, [world] {
        // Events go out after the step is complete, so a component may add, remove or move things
        // in its callback while Bullet is not iterating over them.
        world->step();
        world->deliverEvents();
    });
    return world;
}

// ---------------------------------------------------------------- registration

ColliderProxy* World::addCollider(Collider* c) {
    auto p = std::make_unique<ColliderProxy>();
    p->collider = c;
    // Serials grow with creation and are not reused. They order compound children, pairs and
    // events, so results do not depend on memory addresses.
    p->serial = nextSerial_++;
    colliders_.push_back(std::move(p));
    return colliders_.back().get();
}

void World::setColliderWanted(ColliderProxy* p, bool wanted) {
    if (p->wanted == wanted) return;
    p->wanted = wanted;
    if (!wanted) {
        // Must come before the unplacing and the next step: collectEvents() could no longer tell
        // why the pair vanished. A collider under destruction has its events delivered at once,
        // which runs component code inside this call.
        queueEndEvents(p, p->collider->destroyed());
        unplaceCollider(p);
    }
    topologyDirty_ = true;
}

void World::removeCollider(ColliderProxy* p) {
    if (p->wanted) setColliderWanted(p, false);
    unplaceCollider(p);
    // A wheel keeps its last hit between steps, and that hit would go on naming the collider after
    // it is gone.
    for (auto& w : wheels_)
        if (w->hit.collider == p->collider) w->hit.collider = nullptr;
    eraseOwned(colliders_, p);
}

BodyProxy* World::addBody(RigidBody* b) {
    auto p = std::make_unique<BodyProxy>();
    p->body = b;
    p->serial = nextSerial_++;
    p->tag.body = p.get();
    bodies_.push_back(std::move(p));
    return bodies_.back().get();
}

// Switching a body off takes it out of Bullet but keeps the btRigidBody, so buildBody() can carry
// its velocities over when it is wanted again. Meanwhile resolveAttachments() treats its colliders
// as static ones, since an unwanted body is not accepted as an owner.
void World::setBodyWanted(BodyProxy* p, bool wanted) {
    if (p->wanted == wanted) return;
    p->wanted = wanted;
    if (!wanted) teardownBody(p);
    p->shapeDirty = true;
    topologyDirty_ = true;
}

void World::removeBody(BodyProxy* p) {
    if (p->wanted) setBodyWanted(p, false);
    teardownBody(p);
    // The colliders outlive the body. With `body` cleared they are resolved and placed afresh at
    // the next sync, as static ones if no wanted body is found above them.
    for (auto& c : colliders_)
        if (c->body == p) {
            unplaceCollider(c.get());
            c->body = nullptr;
        }
    for (auto& b : bodies_) std::erase(b->linked, p);
    for (auto& w : wheels_)
        if (w->body == p) w->body = nullptr, w->placed = false;
    for (auto& g : grips_)
        if (g->body == p) {
            if (g->constraint) world_->removeConstraint(g->constraint.get());
            g->constraint.reset();
            g->body = nullptr;
            g->placed = false;
        }
    for (auto& j : joints_)
        if (j->a == p || j->b == p) teardownJoint(j.get());
    // The rod itself is kept, since clamps still count as its holders. An end whose body is null
    // is read by updateRods() as fixed to the world at its hook.
    for (auto& r : rods_)
        if (r->a == p || r->b == p) {
            if (r->constraint) world_->removeConstraint(r->constraint.get());
            r->constraint.reset();
            if (r->a == p) r->a = nullptr;
            if (r->b == p) r->b = nullptr;
        }
    // Last, because the loops above still reach the Bullet body through the proxy.
    eraseOwned(bodies_, p);
    topologyDirty_ = true;
}

WheelState* World::addWheel(WheelCollider* w) {
    auto s = std::make_unique<WheelState>();
    s->wheel = w;
    s->extension = w->suspensionDistance;
    wheels_.push_back(std::move(s));
    return wheels_.back().get();
}
// `placed` is cleared in both directions, so a wheel that is switched on again has its mounting
// pose taken anew from the nodes.
void World::setWheelWanted(WheelState* w, bool wanted) {
    w->wanted = wanted;
    w->placed = false;
    if (!wanted) w->grounded = false;
    topologyDirty_ = true;
}
void World::removeWheel(WheelState* w) { eraseOwned(wheels_, w); }

GripProxy* World::addGrip(RailGrip* g) {
    auto p = std::make_unique<GripProxy>();
    p->grip = g;
    grips_.push_back(std::move(p));
    return grips_.back().get();
}
void World::setGripWanted(GripProxy* g, bool wanted) {
    g->wanted = wanted;
    g->placed = false;
    if (!wanted) {
        if (g->constraint) world_->removeConstraint(g->constraint.get());
        g->constraint.reset();
        g->guided = {false, false};
        // Removing a constraint does not wake a sleeping body by itself. Without this a body that
        // had been resting against its guide would stay parked as if it were still held.
        if (g->body) wake(g->body);
    }
    topologyDirty_ = true;
}
void World::removeGrip(GripProxy* g) {
    setGripWanted(g, false);
    eraseOwned(grips_, g);
}

JointProxy* World::addJoint(HingeJoint* j) {
    auto p = std::make_unique<JointProxy>();
    p->joint = j;
    joints_.push_back(std::move(p));
    return joints_.back().get();
}
// No dirty flag is needed: sync() tries to build each wanted joint that has no constraint.
void World::setJointWanted(JointProxy* j, bool wanted) {
    j->wanted = wanted;
    if (!wanted) teardownJoint(j);
}
void World::removeJoint(JointProxy* j) {
    teardownJoint(j);
    eraseOwned(joints_, j);
}

// A RodProxy stands for one clamp; the Rod it leads to lives in rods_ and may be shared with the
// clamp on the other side.
RodProxy* World::addHold(CouplerHold* h) {
    auto p = std::make_unique<RodProxy>();
    p->hold = h;
    holds_.push_back(std::move(p));
    return holds_.back().get();
}
void World::setHoldWanted(RodProxy* h, bool wanted) {
    h->wanted = wanted;
    if (!wanted) releaseRod(h);
}
void World::removeHold(RodProxy* h) {
    releaseRod(h);
    eraseOwned(holds_, h);
}

// Counts holders. With two clamps on one rod the first release takes the count from 2 to 1 and the
// rod stays; the second reaches 0, takes the constraint out of Bullet, wakes both bodies and frees
// the rod. The constraint has to leave the world before eraseOwned() destroys it.
void World::releaseRod(RodProxy* h) {
    Rod* rod = h->rod;
    if (!rod) return;
    h->rod = nullptr;
    if (--rod->holders > 0) return;
    if (rod->constraint) world_->removeConstraint(rod->constraint.get());
    if (rod->a) wake(rod->a);
    if (rod->b) wake(rod->b);
    eraseOwned(rods_, rod);
}

// ---------------------------------------------------------------- settings

void World::setGravity(const btVector3& g) {
    // Bodies are built with Bullet's world gravity switched off, so the new value has to be given
    // to each of them. They are activated too, as a sleeping body would not notice the change.
    // updateWheel() also reads the world's value to turn a load into a mass.
    gravity_ = g;
    world_->setGravity(g);
    for (auto& b : bodies_)
        if (b->rb) {
            b->rb->setGravity(b->body->useGravity ? g : btVector3(0, 0, 0));
            b->rb->activate();
        }
}

// Writes both halves so the matrix stays symmetric: (3, 5, true) clears bit 5 of row 3 and bit 3
// of row 5. Layers outside 0 to 31 are ignored, which also keeps the shifts defined. The change
// reaches existing pairs at the next sync(), through refreshFilters().
void World::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    } else {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    }
    filtersDirty_ = true;
}

// Accepts null. Kinematic bodies are left out because they are kept from sleeping anyway. The
// count of released-brake steps starts over, so the next sleep begins a fresh count.
void World::wake(BodyProxy* p) {
    if (p && p->rb && !p->kinematic) p->rb->activate(true);
    if (p) p->releasedSteps = 0;
}

// ---------------------------------------------------------------- building

void World::resolveAttachments() {
    // Gives each wanted collider, wheel and grip the body found above its node, provided that body
    // is wanted. If it is switched off the search does not go on to a body higher up: the collider
    // becomes static. Controllers are left without a body on purpose of the kind test below.
    topologyDirty_ = false;
    for (auto& cp : colliders_) {
        ColliderProxy* c = cp.get();
        if (!c->wanted) continue;
        BodyProxy* body = nullptr;
        if (c->collider->kind_ != Collider::Kind::Controller)
            if (RigidBody* rb = c->collider->node().getComponentInParent<RigidBody>())
                if (rb->proxy_ && rb->proxy_->wanted) body = rb->proxy_;
        if (body != c->body) {
            // The old body loses a shape and the new one gains one, so both are marked.
            // unplaceCollider() has to run while c->body still names the old body, because it
            // takes the collider off that body's attachment list.
            if (c->body) c->body->shapeDirty = true;
            unplaceCollider(c);
            c->body = body;
            if (body) body->shapeDirty = true;
        }
    }
    for (auto& w : wheels_) {
        if (!w->wanted) continue;
        BodyProxy* body = nullptr;
        if (RigidBody* rb = w->wheel->node().getComponentInParent<RigidBody>())
            if (rb->proxy_ && rb->proxy_->wanted) body = rb->proxy_;
        if (body != w->body) {
            w->body = body;
            w->placed = false;
        }
    }
    // Counted from scratch. updateWheels() uses the count to leave sleeping bodies without wheels
    // out of the brake-release rule.
    for (auto& b : bodies_) b->wheelCount = 0;
    for (auto& w : wheels_)
        if (w->wanted && w->body) ++w->body->wheelCount;
    for (auto& g : grips_) {
        if (!g->wanted) continue;
        BodyProxy* body = nullptr;
        if (RigidBody* rb = g->grip->node().getComponentInParent<RigidBody>())
            if (rb->proxy_ && rb->proxy_->wanted) body = rb->proxy_;
        if (body != g->body) {
            // A GuideConstraint is bound to one btRigidBody when it is made, so a change of body
            // means dropping it; placeGrip() makes the next one.
            if (g->constraint) world_->removeConstraint(g->constraint.get());
            g->constraint.reset();
            g->body = body;
            g->placed = false;
        }
    }
}

// Compares the component with the copies buildShape() took, so the fields tested here and the
// fields stored there have to match kind by kind.
bool World::shapeSettingsChanged(ColliderProxy* p) const {
    const Collider* c = p->collider;
    if (p->trigger != c->isTrigger || p->layer != c->node().layer()) return true;
    switch (c->kind_) {
    case Collider::Kind::Box: {
        auto* b = static_cast<const BoxCollider*>(c);
        return b->center != p->center || b->size != p->size;
    }
    case Collider::Kind::Sphere: {
        auto* s = static_cast<const SphereCollider*>(c);
        return s->center != p->center || s->radius != p->radius;
    }
    case Collider::Kind::Capsule: {
        auto* s = static_cast<const CapsuleCollider*>(c);
        return s->center != p->center || s->radius != p->radius || s->height != p->height || s->direction != p->direction;
    }
    case Collider::Kind::Mesh: {
        auto* m = static_cast<const MeshCollider*>(c);
        // The version catches a mesh that was edited in place, where the pointer alone would look
        // unchanged.
        return m->mesh.get() != p->mesh || (m->mesh && m->mesh->version() != p->meshVersion);
    }
    case Collider::Kind::Controller: {
        auto* s = static_cast<const CharacterController*>(c);
        return s->center != p->center || s->radius != p->radius || s->height != p->height;
    }
    }
    return false;
}

// Makes the collider's shape from its settings; false when there is nothing to collide with (an
// empty mesh, a zero size).
bool World::buildShape(ColliderProxy* p) {
    Collider* c = p->collider;
    // The shape goes before the triangle data it refers to. The settings are copied before each
    // early return below, so a collider with nothing to collide with is not tried again until a
    // setting differs from the copy.
    p->shape.reset();
    p->meshData.reset();
    p->trigger = c->isTrigger;
    p->layer = c->node().layer();
    p->material = c->material;
    const Vec3 scale = scaleToRoot(&c->node());
    p->scale = scale;
    Vec3 offset(0.f);
    switch (c->kind_) {
    case Collider::Kind::Box: {
        auto* b = static_cast<BoxCollider*>(c);
        p->center = b->center;
        p->size = b->size;
        const Vec3 half = glm::abs(b->size * scale) * 0.5f;
        if (half.x <= 0 || half.y <= 0 || half.z <= 0) return false;
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The margin shrinks with thin boxes: a plate with a half thickness of 0.05 gets 0.01, and
        // from a smallest half extent of 0.2 upward it is the full 0.04.
        box->setMargin(std::min(0.04, 0.2 * std::min({half.x, half.y, half.z})));
        p->shape = std::move(box);
        offset = b->center * scale;
        break;
    }
    case Collider::Kind::Sphere: {
        auto* s = static_cast<SphereCollider*>(c);
        p->center = s->center;
        p->radius = s->radius;
        // A sphere cannot be stretched, so the largest axis scale is used: radius 0.5 under scale
        // (1,2,1) becomes 1.
        const float r = std::fabs(s->radius) * std::max({scale.x, scale.y, scale.z});
        if (r <= 0) return false;
        p->shape = std::make_unique<btSphereShape>(r);
        offset = s->center * scale;
        break;
    }
    case Collider::Kind::Capsule:
    case Collider::Kind::Controller: {
        float radius, height;
        int direction = 1;
        Vec3 center;
        if (c->kind_ == Collider::Kind::Capsule) {
            auto* s = static_cast<CapsuleCollider*>(c);
            radius = s->radius, height = s->height, direction = std::clamp(s->direction, 0, 2), center = s->center;
            // The unclamped value is stored because shapeSettingsChanged() compares it with the
            // component. Storing the clamped one would make a direction of 7 look changed at each
            // sync and rebuild the shape every time.
            p->direction = s->direction;
        } else {
            auto* s = static_cast<CharacterController*>(c);
            radius = s->radius, height = s->height, center = s->center;
        }
        p->center = center;
        p->radius = radius;
        p->height = height;
        const float along = direction == 0 ? scale.x : direction == 1 ? scale.y : scale.z;
        const float across = direction == 0 ? std::max(scale.y, scale.z) : direction == 1 ? std::max(scale.x, scale.z)
                                                                                            : std::max(scale.x, scale.y);
        const float r = std::fabs(radius) * across;
        // The component's height is measured over both round ends, Bullet's is the straight part
        // between them. Height 2 with radius 0.3 gives 1.4; height 0.5 with radius 0.3 would be
        // negative and becomes 0, which is a sphere.
        const float h = std::max(0.f, std::fabs(height) * along - 2.f * r);
        if (r <= 0) return false;
        if (direction == 0) p->shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (direction == 2) p->shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else p->shape = std::make_unique<btCapsuleShape>(r, h);
        offset = center * scale;
        break;
    }
    case Collider::Kind::Mesh: {
        auto* m = static_cast<MeshCollider*>(c);
        p->mesh = m->mesh.get();
        p->meshVersion = m->mesh ? m->mesh->version() : 0;
        if (!m->mesh || m->mesh->triangleCount() == 0) return false;
        // Prebuilt off the main thread when the mesh's owner asked for it (MeshShapePrebuild).
        TriangleShape built = takeTriangleShape(m->mesh, scale);
        if (!built.shape) return false;
        p->meshData = std::move(built.data);
        p->shape = std::move(built.shape);
        break;
    }
    }
    // shapeCollider() and childPairAllowed() find the collider through this pointer.
    p->shape->setUserPointer(p);
    // The scale is already in the shape, so the transform holds just the scaled centre. For a
    // collider on a body, placeCollider() puts the pose within the body in front of it.
    p->local = btTransform(btQuaternion::getIdentity(), toBt(offset));
    return true;
}

// Can be called again on a collider that is already out: the object tests then do nothing. A
// collider inside a compound has no object of its own, so its body is marked instead and the next
// buildBody() leaves it out. Clearing `built` is what makes sync() place it again.
void World::unplaceCollider(ColliderProxy* p) {
    if (p->object && !p->trigger) staticChanged();
    if (p->object && p->object->getBroadphaseHandle()) world_->removeCollisionObject(p->object.get());
    p->object.reset();
    if (p->inCompound && p->body) p->body->shapeDirty = true;
    p->inCompound = false;
    p->childIndex = -1;
    if (p->body) std::erase(p->body->attachments, p);
    p->built = false;
}

// Adds a collider's own collision object (static colliders, attachments, controllers).
void World::addObject(ColliderProxy* p) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(p->shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    const bool controller = p->collider->kind_ == Collider::Kind::Controller;
    // Attachments and controllers are moved by this code from step to step, which is Bullet's
    // kinematic kind. Colliders with neither are static.
    flags |= (p->body || controller) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    p->tag = ObjectTag{};
    p->tag.body = p->body;
    p->tag.collider = p;
    p->tag.controller = controller;
    p->tag.layerBits = 1u << p->layer;
    p->tag.collideMask = matrix_[p->layer];
    object->setUserPointer(&p->tag);
    const PhysicMaterial& m = p->material ? *p->material : kDefaultMaterial;
    object->setFriction(m.dynamicFriction);
    object->setRestitution(m.bounciness);
    // Bullet skips a pair when both sides are inactive. Statics are marked asleep so that a parked
    // body resting on them costs nothing, while a controller is kept awake so its pairs are looked
    // at in each step. Attachments take the state of their body in moveAttachments().
    if (controller) object->setActivationState(DISABLE_DEACTIVATION);
    else if (!p->body) object->setActivationState(ISLAND_SLEEPING);
    p->object = std::move(object);
    if (!p->trigger) staticChanged();
    world_->addCollisionObject(p->object.get(), static_cast<int>(p->tag.layerBits), static_cast<int>(p->tag.collideMask));
}

void World::placeCollider(ColliderProxy* p) {
    if (!buildShape(p)) {
        p->built = true;  // nothing to place until the settings change
        return;
    }
    p->built = true;
    Collider* c = p->collider;
    if (!p->body) {
        // For a collider without a body these hold the world pose, which syncStatic() compares.
        // For one on a body they hold the pose in the body's frame, which sync() compares.
        p->placedPosition = c->node().position();
        p->placedRotation = c->node().rotation();
        addObject(p);
        p->object->setWorldTransform(toBt(p->placedPosition, p->placedRotation) * p->local);
        // The object was added before it had its pose, so the broadphase still has its box at the
        // origin until this call.
        world_->updateSingleAabb(p->object.get());
        return;
    }
    // Pose in the body node's frame.
    Vec3 pos, scale;
    Quat rot;
    const Node& bodyNode = p->body->body->node();
    poseIn(&c->node(), &bodyNode, pos, rot, scale);
    // poseIn() leaves out the scale of the body's own node, and Bullet's frame is unscaled. A
    // collider 1 m from the origin of a body node with scale 2 therefore sits at 2 m.
    pos *= glm::abs(bodyNode.localScale());
    p->placedPosition = pos;
    p->placedRotation = rot;
    p->local = toBt(pos, rot) * p->local;
    // Solid convex shapes join the compound and share in mass and inertia. Triggers must not push,
    // and Bullet's triangle meshes cannot carry inertia, so both get an object of their own that
    // follows the body.
    const bool solid = !p->trigger && c->kind_ != Collider::Kind::Mesh;
    if (solid) {
        p->inCompound = true;
        p->body->shapeDirty = true;
    } else {
        addObject(p);
        p->body->attachments.push_back(p);
        // If the body is not built yet, buildBody() ends by placing its attachments, so nothing is
        // lost by skipping it here.
        if (p->body->rb) {
            p->object->setWorldTransform(p->body->nodeTransform() * p->local);
            world_->updateSingleAabb(p->object.get());
        }
    }
}

// Takes the body out of Bullet with what is fastened to it, but leaves p->rb alive for its
// velocities. Rods keep their length and lose just the constraint. Wheels and grips are marked
// unplaced because their stored points are relative to the centre of mass, which a rebuild may
// move.
void World::teardownBody(BodyProxy* p) {
    if (p->rb && p->rb->getBroadphaseHandle()) world_->removeRigidBody(p->rb.get());
    for (auto& j : joints_)
        if (j->a == p || j->b == p) teardownJoint(j.get());
    for (auto& g : grips_)
        if (g->body == p) {
            if (g->constraint) world_->removeConstraint(g->constraint.get());
            g->constraint.reset();
            g->placed = false;
        }
    for (auto& r : rods_)
        if ((r->a == p || r->b == p) && r->constraint) {
            world_->removeConstraint(r->constraint.get());
            r->constraint.reset();
        }
    for (auto& w : wheels_)
        if (w->body == p) w->placed = false;
}

// Gathers the placed solid children, derives mass properties, makes a fresh compound and puts the
// body back at its node's pose with its old velocities. The colliders must have been placed first,
// which is why sync() handles them before the bodies.
void World::buildBody(BodyProxy* p) {
    RigidBody* body = p->body;
    btVector3 velocity(0, 0, 0), spin(0, 0, 0);
    const bool existed = p->rb != nullptr;
    if (existed) {
        velocity = p->rb->getLinearVelocity();
        spin = p->rb->getAngularVelocity();
    }
    teardownBody(p);
    p->shapeDirty = false;

    p->children.clear();
    for (auto& c : colliders_)
        if (c->body == p && c->inCompound && c->shape) p->children.push_back(c.get());
    // A child's position in this list becomes its childIndex, which contact points carry, so the
    // order has to match the compound's.
    std::sort(p->children.begin(), p->children.end(), [](auto* a, auto* b) { return a->serial < b->serial; });

    // Mass split by volume; centre of mass and inertia from the solid shapes.
    p->mass = std::max(1e-6, static_cast<double>(body->mass));
    p->kinematic = body->isKinematic;
    std::vector<double> volumes;
    double total = 0;
    for (ColliderProxy* c : p->children) {
        btVector3 mn, mx;
        c->shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        double v = e.x() * e.y() * e.z();
        // A sphere fills pi/6, about 0.52, of its bounding cube. Other shapes count with their
        // bounding box. The floor below keeps the total above zero, so the divisions by it are
        // defined.
        if (c->collider->kind_ == Collider::Kind::Sphere) v *= M_PI / 6;
        volumes.push_back(std::max(v, 1e-9));
        total += volumes.back();
    }
    btVector3 com(0, 0, 0);
    // Weighted by volume: boxes of volume 1 at x = 0 and volume 3 at x = 4 give x = 3. Without
    // children the loop does not run and the centre is the node's origin.
    for (std::size_t i = 0; i < p->children.size(); ++i) com += p->children[i]->local.getOrigin() * (volumes[i] / total);
    // A centre set on the component wins; otherwise the computed one is written back so the
    // component shows what is in use.
    if (body->comSet_) com = toBt(body->com_);
    else body->com_ = toVec(com);
    p->com = com;

    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < p->children.size(); ++i) {
        ColliderProxy* c = p->children[i];
        const double m = p->mass * volumes[i] / total;
        btVector3 principal;
        c->shape->calculateLocalInertia(m, principal);
        const btMatrix3x3 R = c->local.getBasis();
        btMatrix3x3 D(principal.x(), 0, 0, 0, principal.y(), 0, 0, 0, principal.z());
        // Turns the shape's own inertia into the body's axes.
        btMatrix3x3 rotated = R * D * R.transpose();
        const btVector3 d = c->local.getOrigin() - com;
        // Parallel-axis term, to be multiplied by the child's mass: 10 kg at 2 m along x adds
        // nothing about x and 40 kg m^2 about y and z.
        btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d.dot(d) - d.y() * d.y(),
                          -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
        for (int r = 0; r < 3; ++r) {
            tensor[r] += rotated[r];
            tensor[r] += shift[r] * m;
        }
    }
    if (p->children.empty()) {
        // A body without solid shapes still needs some inertia to be able to turn: 50 kg gives 5
        // about each axis.
        const double s = 0.1 * p->mass;
        p->inertia = btVector3(s, s, s);
    } else {
        // Bullet takes inertia as three values on the body's axes, so just the diagonal is passed
        // on. The floor avoids dividing by zero when Bullet inverts it.
        p->inertia = btVector3(std::max(tensor[0][0], 1e-9), std::max(tensor[1][1], 1e-9), std::max(tensor[2][2], 1e-9));
    }

    p->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p->children.size()));
    p->tag.layerBits = 0;
    p->tag.collideMask = 0;
    for (std::size_t i = 0; i < p->children.size(); ++i) {
        ColliderProxy* c = p->children[i];
        c->childIndex = static_cast<int>(i);
        // Children have no object and never pass through addObject(), so the mask read by
        // childPairAllowed() is set here.
        c->tag.collideMask = matrix_[c->layer];
        btTransform t = c->local;
        // Children are placed relative to the centre of mass, since that is the origin of a Bullet
        // body.
        t.setOrigin(t.getOrigin() - com);
        p->compound->addChildShape(t, c->shape.get());
        p->tag.layerBits |= 1u << c->layer;
        p->tag.collideMask |= matrix_[c->layer];
    }
    btCollisionShape* shape = p->compound.get();
    if (p->children.empty()) {
        // A Bullet body needs a shape. This one touches nothing, because the layer bits and mask
        // stayed 0 and LayerFilter refuses such a tag.
        if (!p->placeholder) p->placeholder = std::make_unique<btSphereShape>(0.05);
        shape = p->placeholder.get();
    }

    const btTransform start = toBt(body->node().position(), body->node().rotation()) * btTransform(btQuaternion::getIdentity(), com);
    const double btMass = p->kinematic ? 0.0 : p->mass;
    const btVector3 inertia = p->kinematic ? btVector3(0, 0, 0) : p->inertia;
    if (!p->rb) {
        btRigidBody::btRigidBodyConstructionInfo info(btMass, nullptr, shape, inertia);
        info.m_startWorldTransform = start;
        p->rb = std::make_unique<btRigidBody>(info);
    } else {
        // The btRigidBody is kept and given the new compound; the one it had was destroyed when
        // p->compound was reassigned. The body is out of the world at this point, so Bullet does
        // not see the gap.
        p->rb->setCollisionShape(shape);
        p->rb->setMassProps(btMass, inertia);
        p->rb->setWorldTransform(start);
    }
    btRigidBody& rb = *p->rb;
    // With the last pose equal to the present one, Bullet reads no velocity out of the jump to
    // `start`.
    rb.setInterpolationWorldTransform(start);
    rb.setUserPointer(&p->tag);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (p->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Replaces the flags as a whole. setMassProps() marks a body of mass 0 as static, and a
    // kinematic one must count as kinematic instead.
    rb.setCollisionFlags(flags);
    // Has to be set before addRigidBody(), which would otherwise overwrite the body's gravity with
    // the world's and undo useGravity.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(body->useGravity ? gravity_ : btVector3(0, 0, 0));
    rb.setDamping(body->drag, body->angularDrag);
    rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
    rb.setFriction(kDefaultMaterial.dynamicFriction);
    rb.updateInertiaTensor();
    if (p->kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setLinearVelocity(velocity);
        rb.setAngularVelocity(spin);
        // A rebuilt body starts awake, since its shapes or mass may no longer be at rest where it
        // stands.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    world_->addRigidBody(&rb, static_cast<int>(p->tag.layerBits), static_cast<int>(p->tag.collideMask));
    // Gathered anew from all wanted bodies rather than added to, because this body may have lost a
    // layer.
    movingLayers_ = 0;
    for (auto& b : bodies_)
        if (b->rb && b->wanted) movingLayers_ |= b->tag.layerBits;
    // Remembered so that syncBodyPose() does not take the present pose for a teleport.
    p->nodePosition = body->node().position();
    p->nodeRotation = body->node().rotation();
    moveAttachments(p);
}

// LayerFilter is asked when a pair forms, so objects are removed and added again to have their
// pairs judged under the new matrix. Bodies are rebuilt instead, because their masks are unions
// computed in buildBody().
void World::refreshFilters() {
    filtersDirty_ = false;
    staticChanged();
    for (auto& c : colliders_)
        if (c->object && c->object->getBroadphaseHandle()) {
            world_->removeCollisionObject(c->object.get());
            c->tag.collideMask = matrix_[c->layer];
            world_->addCollisionObject(c->object.get(), static_cast<int>(c->tag.layerBits), static_cast<int>(c->tag.collideMask));
        }
    for (auto& b : bodies_)
        if (b->rb) b->shapeDirty = true;
}

void World::moveAttachments(BodyProxy* p) {
    if (!p->rb || p->attachments.empty()) return;
    const btTransform frame = p->nodeTransform();
    for (ColliderProxy* c : p->attachments) {
        if (!c->object) continue;
        c->object->setWorldTransform(frame * c->local);
        if (!c->trigger) staticChanged();
        // Bullet does not put these objects to sleep with the body, so the state is copied. If
        // they stayed awake, pairs of parked bodies would go on being tested.
        c->object->setActivationState(p->rb->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
        world_->updateSingleAabb(c->object.get());
    }
}

// Exact comparison with the pose last placed, so a static collider that has not moved costs a
// comparison and leaves the static caches alone. The new pose is noted even when there is no
// object, as for an empty mesh.
void World::syncStatic(ColliderProxy* p) {
    const Node& node = p->collider->node();
    const Vec3 pos = node.position();
    const Quat rot = node.rotation();
    if (pos == p->placedPosition && rot == p->placedRotation) return;
    p->placedPosition = pos;
    p->placedRotation = rot;
    if (!p->object) return;
    if (!p->trigger) staticChanged();
    p->object->setWorldTransform(toBt(pos, rot) * p->local);
    world_->updateSingleAabb(p->object.get());
}

void World::syncBodyPose(BodyProxy* p) {
    RigidBody* body = p->body;
    btRigidBody& rb = *p->rb;
    // Mass and the kinematic flag go into the inertia, the flags and the activation state, so they
    // need a full rebuild. sync() looks at shapeDirty right after this call and does it in the
    // same pass.
    if (body->isKinematic != p->kinematic || static_cast<double>(std::max(1e-6f, body->mass)) != p->mass) {
        p->shapeDirty = true;
        return;
    }
    rb.setDamping(body->drag, body->angularDrag);
    const btVector3 g = body->useGravity ? gravity_ : btVector3(0, 0, 0);
    if (rb.getGravity() != g) rb.setGravity(g);
    const Node& node = body->node();
    const Vec3 pos = node.position();
    const Quat rot = node.rotation();
    // step() stores the node's pose after writing it, read back from the node, so rounding does
    // not show up here. A difference means that someone else moved the node.
    if (pos == p->nodePosition && rot == p->nodeRotation) return;
    const btTransform t = toBt(pos, rot) * btTransform(btQuaternion::getIdentity(), p->com);
    rb.setWorldTransform(t);
    // A dynamic body is put there without gaining speed, and woken. For a kinematic one the last
    // pose is left behind deliberately: Bullet derives its velocity from the difference, so 0.1 m
    // in a 0.02 s step counts as 5 m/s for whatever it touches.
    if (!p->kinematic) {
        rb.setInterpolationWorldTransform(t);
        wake(p);
    }
    p->nodePosition = pos;
    p->nodeRotation = rot;
    moveAttachments(p);
}

// Stores the mounting point and axes in the centre-of-mass frame, so updateWheels() needs just the
// body's transform. The result is kept until `placed` is cleared. If the wheel is not under the
// body it stays unplaced and is tried again at the next sync.
void World::placeWheel(WheelState* w) {
    BodyProxy* b = w->body;
    Vec3 pos, scale;
    Quat rot;
    const Node& bodyNode = b->body->node();
    if (!poseIn(&w->wheel->node(), &bodyNode, pos, rot, scale)) return;
    const Vec3 origin = pos + math::rotate(rot, w->wheel->center * scale);
    w->localOrigin = toBt(origin * glm::abs(bodyNode.localScale())) - b->com;
    w->localBasis = btMatrix3x3(toBt(rot));
    w->placed = true;
}

void World::placeGrip(GripProxy* g) {
    BodyProxy* b = g->body;
    Vec3 pos, scale;
    Quat rot;
    const Node& bodyNode = b->body->node();
    if (!poseIn(&g->grip->node(), &bodyNode, pos, rot, scale)) return;
    for (int i = 0; i < 2; ++i)
        g->localPoints[i] = toBt(pos + math::rotate(rot, g->grip->gripPoints[i] * scale)) - b->com;
    g->localSide = toBt(math::rotate(rot, math::right));
    if (!g->constraint) {
        // The rows start inactive, so the constraint asks for nothing until updateGrips() has
        // found a guide.
        g->constraint = std::make_unique<GuideConstraint>(*b->rb);
        world_->addConstraint(g->constraint.get(), true);
    }
    g->placed = true;
}

// Clearing both ends makes a second call harmless, as when a body is torn down and then removed.
// teardownBody() takes its body out of the broadphase before calling this, hence the test of the
// handle.
void World::teardownJoint(JointProxy* j) {
    if (j->constraint) {
        world_->removeConstraint(j->constraint.get());
        j->constraint.reset();
    }
    if (j->a && j->b) {
        std::erase(j->a->linked, j->b);
        std::erase(j->b->linked, j->a);
        // Pairs the joint kept apart may meet again.
        if (j->a->rb && j->a->rb->getBroadphaseHandle())
            world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(j->a->rb->getBroadphaseHandle(), dispatcher_.get());
    }
    j->a = j->b = nullptr;
}

void World::buildJoint(JointProxy* j) {
    HingeJoint* joint = j->joint;
    RigidBody* own = joint->node().getComponentInParent<RigidBody>();
    BodyProxy* a = own ? own->proxy_ : nullptr;
    RigidBody* other = joint->connectedBody.get();
    BodyProxy* b = other ? other->proxy_ : nullptr;
    // Returns quietly while a body is not built yet. The joint still has no constraint, so sync()
    // tries again. With no connected body the joint holds to the world instead.
    if (!a || !a->rb || (other && (!b || !b->rb))) return;
    // Pivot and axis in the bodies' centre-of-mass frames.
    const btVector3 worldAnchor = toBt(joint->node().transformPoint(joint->anchor));
    const btVector3 worldAxis = toBt(glm::normalize(joint->node().transformDirection(joint->axis)));
    const btTransform ta = a->rb->getWorldTransform();
    // Bullet wants the pivot and axis in each body's own frame. Both are taken from the same world
    // anchor and axis, so the hinge is free of strain in the pose the bodies have now.
    const btVector3 pivotA = ta.invXform(worldAnchor);
    const btVector3 axisA = ta.getBasis().transpose() * worldAxis;
    if (b) {
        const btTransform tb = b->rb->getWorldTransform();
        j->constraint = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, pivotA, tb.invXform(worldAnchor), axisA,
                                                            tb.getBasis().transpose() * worldAxis, false);
        j->restRelative = tb.getRotation().inverse() * ta.getRotation();
        // The links have to be in place before the pairs are cleaned: a pair that forms again is
        // then refused by LayerFilter.
        a->linked.push_back(b);
        b->linked.push_back(a);
        if (a->rb->getBroadphaseHandle())
            world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(a->rb->getBroadphaseHandle(), dispatcher_.get());
    } else {
        j->constraint = std::make_unique<btHingeConstraint>(*a->rb, pivotA, axisA, false);
        j->restRelative = ta.getRotation();
    }
    j->a = a;
    j->b = b;
    world_->addConstraint(j->constraint.get(), true);
}

// Works from the components alone, so it gives a centre of mass before any Bullet body exists. It
// weights by volume in the manner of buildBody() and returns zero when no solid shape is found.
Vec3 World::solidCentre(const RigidBody& body) {
    const Node& top = body.node();
    Vec3 sum(0.f);
    double total = 0;
    std::vector<const Node*> stack{&top};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        // A nested RigidBody owns the shapes below it, so its whole subtree is left out.
        if (n != &top && n->getComponent<RigidBody>()) continue;
        for (const auto& comp : n->components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || !c->enabled() || c->destroyed() || c->isTrigger) continue;
            Vec3 pos, scale;
            Quat rot;
            poseIn(n, &top, pos, rot, scale);
            Vec3 centre;
            double volume;
            if (const auto* b = dynamic_cast<const BoxCollider*>(c)) {
                const Vec3 s = glm::abs(b->size * scale);
                volume = double(s.x) * s.y * s.z;
                centre = b->center;
            } else if (const auto* sp = dynamic_cast<const SphereCollider*>(c)) {
                const double d = 2.0 * std::fabs(sp->radius) * std::max({scale.x, scale.y, scale.z});
                volume = d * d * d * M_PI / 6;
                centre = sp->center;
            } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(c)) {
                const double d = 2.0 * std::fabs(cap->radius), h = std::max(std::fabs(cap->height), float(d));
                volume = d * d * h;
                centre = cap->center;
            } else {
                // Meshes and other kinds do not take part in the compound and carry no mass.
                continue;
            }
            volume = std::max(volume, 1e-9);
            sum += (pos + math::rotate(rot, centre * scale)) * glm::abs(top.localScale()) * static_cast<float>(volume);
            total += volume;
        }
        for (const auto& child : n->children()) stack.push_back(child.get());
    }
    return total > 0 ? sum / static_cast<float>(total) : Vec3(0.f);
}

// For callers that need the Bullet body before the next step. It runs a whole sync(), not just
// this body's part, and does nothing for null or for a body that is not wanted.
void World::ensureBody(BodyProxy* p) {
    if (!p || !p->wanted) return;
    if (topologyDirty_ || p->shapeDirty || !p->rb) sync();
}

// The order matters. Filters come first because they mark bodies for rebuilding, then ownership,
// then colliders, because buildBody() collects the placed ones. Wheels, grips, joints and rods
// come last, as they need a built btRigidBody and the final centre of mass.
void World::sync() {
    if (filtersDirty_) refreshFilters();
    if (topologyDirty_) resolveAttachments();
    controllerLayers_ = 0;
    for (auto& cp : colliders_) {
        ColliderProxy* c = cp.get();
        if (!c->wanted) continue;
        if (c->collider->kind_ == Collider::Kind::Controller) controllerLayers_ |= 1u << c->collider->node().layer();
        if (c->built && (shapeSettingsChanged(c) || c->material != c->collider->material)) {
            // A new material alone is put on the existing object. Rebuilding would end and begin
            // contacts and, for a shape in a compound, remake the body.
            if (c->material != c->collider->material && !shapeSettingsChanged(c)) {
                c->material = c->collider->material;
                if (c->object) {
                    const PhysicMaterial& m = c->material ? *c->material : kDefaultMaterial;
                    c->object->setFriction(m.dynamicFriction);
                    c->object->setRestitution(m.bounciness);
                }
            } else {
                // The trigger flag is part of the key in touching_, so the old pairs are ended
                // under their old kind. Otherwise a contact would be closed by nothing but its
                // absence, after the collider had already changed kind.
                if (c->trigger != c->collider->isTrigger) queueEndEvents(c, false);
                unplaceCollider(c);
            }
        }
        if (!c->built) {
            if (c->body && !c->body->rb) c->body->shapeDirty = true;
            placeCollider(c);
            continue;
        }
        if (!c->body) {
            if (c->collider->kind_ != Collider::Kind::Controller) syncStatic(c);
            continue;
        }
        // Moved within its body? (Not looked at while the body sleeps: nothing moves it then.)
        if (c->body->rb && !c->body->rb->isActive()) continue;
        Vec3 pos, scale;
        Quat rot;
        const Node& bodyNode = c->body->body->node();
        // The collider's node is no longer below the body's node. Ownership is resolved again
        // further down, in this same sync.
        if (!poseIn(&c->collider->node(), &bodyNode, pos, rot, scale)) {
            topologyDirty_ = true;
            continue;
        }
        pos *= glm::abs(bodyNode.localScale());
        // A solid collider that moved within its body marks the body for rebuilding, since centre
        // of mass and inertia move with it. A trigger or mesh just gets its object placed anew.
        if (pos != c->placedPosition || rot != c->placedRotation) {
            unplaceCollider(c);
            placeCollider(c);
        }
    }
    if (topologyDirty_) {
        resolveAttachments();
        // Resolving may have unplaced colliders that the loop above had already passed. They are
        // placed now so that the bodies below are built from a full set.
        for (auto& cp : colliders_)
            if (cp->wanted && !cp->built) placeCollider(cp.get());
    }
    for (auto& bp : bodies_) {
        BodyProxy* b = bp.get();
        if (!b->wanted) continue;
        if (!b->rb || b->shapeDirty) buildBody(b);
        else syncBodyPose(b);
        // syncBodyPose() may have found a changed mass or kinematic flag.
        if (b->shapeDirty) buildBody(b);
    }
    for (auto& w : wheels_)
        if (w->wanted && w->body && w->body->rb && !w->placed) placeWheel(w.get());
    for (auto& g : grips_)
        if (g->wanted && g->body && g->body->rb && !g->placed) placeGrip(g.get());
    for (auto& j : joints_)
        if (j->wanted && !j->constraint) buildJoint(j.get());
    updateRods();
}

// ---------------------------------------------------------------- rods

void World::updateRods() {
    for (auto& hp : holds_) {
        RodProxy* h = hp.get();
        if (!h->wanted || h->rod) continue;
        CouplerHold* hold = h->hold;
        // The clamp's parent node is its hook; the rod runs between the two hooks, not from the
        // clamp.
        Node* ownHook = hold->node().parent();
        if (!ownHook) continue;
        Node* otherHook = hold->target_.get();
        RigidBody* ownBody = hold->node().getComponentInParent<RigidBody>();
        if (!otherHook) {
            // The nearest hook collider of another body around the clamp.
            const std::uint32_t mask = hold->hookMask ? hold->hookMask : (1u << 10);
            btSphereShape sphere(std::max(0.01f, hold->searchRadius));
            std::vector<ColliderProxy*> found;
            overlap(sphere, btTransform(btQuaternion::getIdentity(), toBt(hold->node().position())), mask, true, found,
                    ownBody ? ownBody->proxy_ : nullptr);
            for (ColliderProxy* c : found) {
                Node* hook = c->collider->node().parent();
                if (!hook || hook == ownHook || c->collider->node().isChildOf(ownHook)) continue;
                otherHook = hook;
                break;
            }
            if (!otherHook) continue;
        }
        // One rod per pair of hooks, shared by both clamps.
        Rod* rod = nullptr;
        // Compared both ways round, because the clamp on the other vehicle sees the same two hooks
        // in reverse. It then joins the rod instead of making a second one.
        for (auto& r : rods_)
            if ((r->hookA.get() == ownHook && r->hookB.get() == otherHook) || (r->hookA.get() == otherHook && r->hookB.get() == ownHook))
                rod = r.get();
        if (!rod) {
            RigidBody* otherBody = otherHook->getComponentInParent<RigidBody>();
            BodyProxy* a = ownBody ? ownBody->proxy_ : nullptr;
            BodyProxy* b = otherBody ? otherBody->proxy_ : nullptr;
            // Waits while a body is not built, and refuses a rod with no body at either end. The
            // clamp has no rod yet, so the next sync tries again.
            if ((a && !a->rb) || (b && !b->rb) || (!a && !b)) continue;
            auto made = std::make_unique<Rod>();
            made->hookA = ownHook;
            made->hookB = otherHook;
            made->a = a;
            made->b = b;
            const btVector3 pa = toBt(ownHook->position()), pb = toBt(otherHook->position());
            // The distance at the moment of coupling becomes the fixed length: hooks 0.8 m apart
            // are held at 0.8 m from then on.
            made->length = (pb - pa).length();
            btRigidBody& ra = a ? *a->rb : btTypedConstraint::getFixedBody();
            btRigidBody& rbb = b ? *b->rb : btTypedConstraint::getFixedBody();
            // On a body the point is stored in the centre-of-mass frame. Without one it is a world
            // point, which works because Bullet's fixed body stands at the identity pose.
            made->localA = a ? a->rb->getWorldTransform().invXform(pa) : pa;
            made->localB = b ? b->rb->getWorldTransform().invXform(pb) : pb;
            made->constraint = std::make_unique<RodConstraint>(ra, rbb, made->localA, made->localB, made->length);
            // False leaves collisions between the coupled bodies on, so buffers can still meet.
            world_->addConstraint(made->constraint.get(), false);
            if (a) wake(a);
            if (b) wake(b);
            rods_.push_back(std::move(made));
            rod = rods_.back().get();
        }
        ++rod->holders;
        h->rod = rod;
    }
    // Rods whose bodies were rebuilt are re-made with the same length.
    for (auto& r : rods_) {
        if (r->constraint) continue;
        Node* ha = r->hookA.get();
        Node* hb = r->hookB.get();
        // A rod whose hook is gone stays without a constraint until its clamps release it.
        if (!ha || !hb) continue;
        if ((r->a && !r->a->rb) || (r->b && !r->b->rb)) continue;
        const btVector3 pa = toBt(ha->position()), pb = toBt(hb->position());
        btRigidBody& ra = r->a ? *r->a->rb : btTypedConstraint::getFixedBody();
        btRigidBody& rbb = r->b ? *r->b->rb : btTypedConstraint::getFixedBody();
        // Taken again from the hooks, since a rebuild may have moved the centre of mass. The
        // length is not, so a gap that opened in the meantime is pulled back to the original one.
        r->localA = r->a ? r->a->rb->getWorldTransform().invXform(pa) : pa;
        r->localB = r->b ? r->b->rb->getWorldTransform().invXform(pb) : pb;
        r->constraint = std::make_unique<RodConstraint>(ra, rbb, r->localA, r->localB, r->length);
        world_->addConstraint(r->constraint.get(), false);
    }
}

// ---------------------------------------------------------------- stepping

// Bodies with a turn-rate limit: before the step, a pending torque that would take the body past
// it becomes a turn at the limit (so the step never integrates a faster spin); after the step the
// rate the solver left is capped too.
void World::limitSpin(double dt, bool beforeStep) {
    for (auto& bp : bodies_) {
        BodyProxy* b = bp.get();
        if (!b->rb || !b->wanted || b->kinematic || !b->body || !b->rb->isActive()) continue;
        const double cap = b->body->maxAngularVelocity;
        if (cap <= 0) continue;
        btRigidBody& rb = *b->rb;
        if (beforeStep) {
            const btVector3 torque = rb.getTotalTorque();
            // The spin the step would reach from the pending torque alone: present spin plus
            // inverse inertia times torque times dt.
            const btVector3 predicted = rb.getAngularVelocity() + rb.getInvInertiaTensorWorld() * torque * dt;
            const double rate = predicted.length();
            if (rate <= cap) continue;
            const btVector3 force = rb.getTotalForce();
            // clearForces() drops force and torque together, so the force is put back. With a cap
            // of 7 rad/s and a predicted 9, the spin is set to 7 in the predicted direction and
            // the torque, now used up, is gone.
            rb.clearForces();
            rb.applyCentralForce(force);
            rb.setAngularVelocity(predicted * (cap / rate));
        } else {
            const double rate = rb.getAngularVelocity().length();
            if (rate > cap) rb.setAngularVelocity(rb.getAngularVelocity() * (cap / rate));
        }
    }
}

void World::step() {
    sync();
    ++stepCount_;
    dropUnusedCells();
    const double dt = stepLength();
    // Kept for the relative velocity of new contacts: by the time they are collected the solver
    // has already taken the approach speed away.
    for (auto& b : bodies_)
        if (b->rb) b->preStepVelocity = b->kinematic ? btVector3(0, 0, 0) : b->rb->getLinearVelocity();
    updateWheels(dt);
    updateGrips(dt);
    // After the wheels, because it judges the sum of the torques they have applied.
    limitSpin(dt, true);
    // With zero substeps Bullet advances once by exactly dt, with no accumulator and no
    // interpolation. Forces applied beforehand therefore act for this one step.
    world_->stepSimulation(dt, 0, dt);
    limitSpin(dt, false);
    for (auto& bp : bodies_) {
        BodyProxy* b = bp.get();
        if (!b->rb || !b->wanted) continue;
        if (!b->kinematic && b->rb->isActive()) {
            const btTransform t = b->nodeTransform();
            Node& node = b->body->node();
            node.setPose(toVec(t.getOrigin()), toQuat(t.getRotation()));
            // Read back from the node rather than taken from Bullet, so that the double to float
            // rounding is included and the next syncBodyPose() sees no difference.
            b->nodePosition = node.position();
            b->nodeRotation = node.rotation();
            moveAttachments(b);
        } else if (b->kinematic) {
            // A kinematic body follows its node, so nothing is written back; its triggers and
            // meshes are brought along.
            moveAttachments(b);
        } else {
            // Asleep: its triggers and meshes sleep too, so pairs of parked bodies cost nothing.
            for (ColliderProxy* c : b->attachments)
                if (c->object && c->object->isActive()) c->object->setActivationState(ISLAND_SLEEPING);
        }
    }
    collectEvents();
}

void World::updateWheels(double dt) {
    // Per body: cast every wheel, then solve each with the body's effective mass shared among the
    // wheels on the ground.
    std::vector<WheelState*> active;
    active.reserve(wheels_.size());
    // Set again below by a braked wheel of a sleeping body; one such wheel is enough to count the
    // whole body as braked.
    for (auto& bp : bodies_) bp->brakesHeld = false;
    for (auto& wp : wheels_) {
        WheelState* w = wp.get();
        if (!w->wanted || !w->placed || !w->body || !w->body->rb || w->body->kinematic) continue;
        BodyProxy* b = w->body;
        if (!b->rb->isActive()) {
            // Asleep: a driving wheel wakes the body, and so do brakes released for a while (a
            // short release pulse leaves it asleep).
            const WheelCollider* wc = w->wheel;
            if (std::fabs(wc->motorTorque) > kWheelWakeTorque) wake(b);
            if (wc->brakeTorque > 1.f) b->brakesHeld = true;
            continue;
        }
        active.push_back(w);
    }
    for (auto& bp : bodies_) {
        BodyProxy* b = bp.get();
        if (!b->rb || b->kinematic || b->rb->isActive() || b->wheelCount == 0) continue;
        // Six released steps leave the body asleep, the seventh makes the count exceed the limit
        // and wakes it. A braked step in between sets the count back to 0.
        b->releasedSteps = b->brakesHeld ? 0 : b->releasedSteps + 1;
        if (b->releasedSteps > kBrakeReleaseWakeSteps) wake(b);
    }
    // The count has to be complete for a body before its first wheel is solved, because
    // updateWheel() divides the body's mass by it. That is why casting and solving are separate
    // loops.
    for (WheelState* w : active) w->body->groundedWheels = 0;
    for (WheelState* w : active) {
        const btTransform& t = w->body->rb->getWorldTransform();
        const btVector3 up = t.getBasis() * (w->localBasis * btVector3(0, 1, 0));
        const btVector3 origin = t * w->localOrigin;
        const WheelCollider* wc = w->wheel;
        // From the mounting point the ray covers the full travel plus the wheel's radius, down the
        // wheel's own axis rather than the world's.
        const double reach = std::max(0.f, wc->suspensionDistance) + std::max(0.f, wc->radius);
        const std::uint32_t mask = wc->layerMask ? wc->layerMask : (1u << 11);
        RaycastHit hit;
        w->grounded = cachedRaycast(w->rays, origin, origin - up * reach, mask, &hit, w->body);
        if (w->grounded) {
            w->hit.point = hit.point;
            w->hit.normal = hit.normal;
            w->hit.collider = hit.collider;
            w->ground = hit.collider;
            // With travel 0.3 and radius 0.5 the ray is 0.8 long; a hit at 0.7 means 0.2 of
            // extension. A hit nearer than the radius gives a negative value, which updateWheel()
            // treats as the bump stop. In the air the wheel hangs at full travel.
            w->extension = hit.distance - wc->radius;
            ++w->body->groundedWheels;
        } else {
            w->hit = WheelHit{};
            w->ground = nullptr;
            w->extension = wc->suspensionDistance;
        }
    }
    for (WheelState* w : active) updateWheel(*w, dt, w->body->groundedWheels);
}

// Works out the suspension load, then the tyre forces from slip, replaces the forward force while
// the wheel is held by its brake, and applies the sum at the contact point. Velocities are those
// from before the step; the force takes effect in the stepSimulation() that follows.
void World::updateWheel(WheelState& w, double dt, int groundedOnBody) {
    WheelCollider& wc = *w.wheel;
    btRigidBody& rb = *w.body->rb;
    const double r = std::max(1e-3f, wc.radius);
    // Half m r squared, a solid disc: 40 kg at 0.5 m gives 5 kg m^2.
    const double inertia = std::max(1e-3, 0.5 * wc.mass * r * r);
    const double motor = wc.motorTorque;
    // Slip protection: the drive fades out as the wheel spins past twice the curve's extremum.
    const double exSlip = std::max(1e-6f, wc.forwardFriction.extremumSlip);
    const bool spinningWithDrive = w.forwardSlip * motor > 0;
    // With an extremum of 0.2 the full drive acts up to a slip of 0.2, half of it at 0.3 and none
    // from 0.4 on. It uses the slip of the last step and applies when that slip has the sign of
    // the drive, so a motor working against the slip is not weakened.
    const double protection = spinningWithDrive ? std::clamp((2.0 * exSlip - std::fabs(w.forwardSlip)) / exSlip, 0.0, 1.0) : 1.0;
    const double drive = motor * protection;
    // Off the ground just the drive and brake act on the spin, and no force reaches the body. The
    // angle is wrapped to one turn so it keeps its precision on long runs.
    if (!w.grounded) {
        w.omega = spinAfter(w.omega, dt, drive, wc.brakeTorque, inertia);
        w.spinAngle = std::fmod(w.spinAngle + w.omega * dt, 2 * M_PI);
        w.forwardSlip = w.sidewaysSlip = 0;
        return;
    }
    const btTransform& t = rb.getWorldTransform();
    const btMatrix3x3 basis = t.getBasis() * w.localBasis;
    const btVector3 up = basis * btVector3(0, 1, 0);
    const btVector3 forwardAxis = basis * btVector3(0, 0, 1);
    btVector3 n = toBt(w.hit.normal);
    // Makes the normal face the wheel whichever way the ground triangle is wound.
    if (n.dot(up) < 0) n = -n;
    const btVector3 point = toBt(w.hit.point);
    const btVector3 arm = point - rb.getCenterOfMassPosition();
    btVector3 velocity = rb.getVelocityInLocalPoint(arm);
    if (Collider* ground = w.ground.get())
        if (RigidBody* gb = ground->attachedRigidbody())
            if (gb->proxy_ && gb->proxy_->rb) {
                btRigidBody& g = *gb->proxy_->rb;
                // Slip is measured against the ground, so on a moving body the ground's own
                // velocity at the point is subtracted.
                velocity -= g.getVelocityInLocalPoint(point - g.getCenterOfMassPosition());
            }

    // Suspension.
    const double travel = std::max(0.f, wc.suspensionDistance);
    const double x = w.extension;
    // A target of 0 rests at full extension, 1 at full compression. With travel 0.3 and target 0.5
    // the rest length is 0.15; at an extension of 0.05 a spring of 35000 N/m gives 3500 N.
    const double rest = travel * (1.0 - std::clamp(wc.suspensionSpring.targetPosition, 0.f, 1.f));
    const double extensionRate = velocity.dot(up);
    double load = wc.suspensionSpring.spring * (rest - x) - wc.suspensionSpring.damper * extensionRate;
    // Past full compression a stop twenty times as stiff is added: 1 cm too far with a spring of
    // 35000 adds 7000 N. Its extra damping acts while the wheel is still being pressed in, not
    // while it springs back.
    if (x < 0) load += 20.0 * std::max(1.f, wc.suspensionSpring.spring) * (-x) - 2.0 * wc.suspensionSpring.damper * std::min(0.0, extensionRate);
    // The suspension can push the body up but not pull it down to the ground.
    load = std::max(0.0, load);

    // Contact frame on the ground.
    btVector3 forward = forwardAxis - n * forwardAxis.dot(n);
    if (forward.length2() < 1e-12) forward = basis * btVector3(0, 0, 1);
    forward.normalize();
    const btVector3 side = n.cross(forward);
    // The mass the body shows to a push along d at the contact point. It is less than the real
    // mass when the push also turns the body. An immovable body gets a huge finite value instead
    // of a division by zero.
    auto effectiveMass = [&](const btVector3& d) {
        const btVector3 rc = arm.cross(d);
        const double inv = rb.getInvMass() + rc.dot(rb.getInvInertiaTensorWorld() * rc);
        return inv > 0 ? 1.0 / inv : 1e12;
    };
    const int share = std::max(1, groundedOnBody);
    TyreInput in;
    in.radius = r;
    in.inertia = inertia;
    in.omega = w.omega;
    in.motorTorque = drive;
    in.brakeTorque = std::max(0.f, wc.brakeTorque);
    in.load = load;
    in.vx = velocity.dot(forward);
    in.vy = velocity.dot(side);
    // Each wheel is solved as if it were alone. Shared among four grounded wheels, each cancels a
    // quarter of the slip; with the full mass each, together they would overshoot four times.
    in.massForward = effectiveMass(forward) / share;
    in.massSideways = effectiveMass(side) / share;
    in.dt = dt;
    TyreOutput out = solveTyre(in, wc.forwardFriction, wc.sidewaysFriction);

    // Static friction: a wheel its brake holds still, its contact (on the fixed ground) all but
    // standing, grips with a force that stops the load it carries and then keeps whatever force
    // holds that load still, up to what the friction and the brake can give. (The tyre curve
    // measures the slip of a standing wheel against kMinSlipSpeed, which makes its grip viscous,
    // and its force stops only this body in a step, not the load resting on it: a braked train
    // would creep down a grade for ever.) Like a sleeping body, a held wheel lets go only once its
    // brake has been released for a while: a short release pulse leaves a standing train
    // standing, awake or asleep.
    double holdBrake = in.brakeTorque;
    // A wheel held with 5000 N m whose brake drops to 0 is treated as braked with 5000 for six
    // more steps. On the seventh the real value counts and the hold ends. A brake that returns to
    // the old value in between starts the count over.
    if (w.holding && in.brakeTorque < w.holdBrake && w.holdReleasedSteps < kBrakeReleaseWakeSteps) {
        ++w.holdReleasedSteps;
        holdBrake = w.holdBrake;
    } else {
        w.holdReleasedSteps = 0;
    }
    const bool staticGround = !w.ground || !w.ground->attachedRigidbody();
    // The brake torque that remains after resisting the drive and stopping the spin within this
    // step. A spin of 0.1 rad/s with an inertia of 5 and a step of 0.02 s takes 25 N m.
    const double brakeLeft = holdBrake - std::fabs(drive) - std::fabs(w.omega) * inertia / dt;
    // Only a wheel on its rails (upright, its contact slow in every direction), not a wreck's.
    const bool standing = n.dot(up) > 0.9 && std::hypot(in.vx, in.vy) < kHoldSpeed
                          && rb.getAngularVelocity().length() < kHoldSpin;
    const bool held = staticGround && load > 0 && brakeLeft > 0 && standing;
    if (held) {
        // Whichever gives way first, the rail or the brake: a peak of 1 at 50000 N allows 50000 N,
        // but 10000 N m of brake on a 0.5 m wheel allows 20000 N, so 20000 is the limit.
        const double limit = std::min(curvePeak(wc.forwardFriction) * load, brakeLeft / r);
        // The mass resting on the wheel, from its load: 49050 N under 9.81 m/s^2 is 5000 kg. The
        // divisor is at least 1, so a world without gravity does not divide by zero.
        const double carried = load / std::max(1.0, static_cast<double>(world_->getGravity().length()));
        const double stop = -carried * in.vx / dt;  // stops the carried mass in this step
        const double kept = w.holding ? w.holdForce : 0.0;
        // Half the stopping force is kept from step to step, and the full one is added on top for
        // this step. At 0.01 m/s with 5000 kg and 0.02 s, stop is -2500 N, so -1250 is kept and
        // -3750 applied. The kept part settles where it balances the slope and the contact no
        // longer moves.
        w.holdForce = std::clamp(kept + kHoldGain * stop, -limit, limit);
        w.holding = true;
        w.holdBrake = holdBrake;
        out.forceForward = std::clamp(w.holdForce + stop, -limit, limit);
        out.forwardSlip = 0;
        out.omega = 0;
    } else {
        // Forgotten as soon as the wheel is not held, so a later hold starts from zero and not
        // from the force of an earlier place.
        w.holding = false;
        w.holdForce = 0;
        w.holdReleasedSteps = 0;
    }
    w.omega = out.omega;
    w.spinAngle = std::fmod(w.spinAngle + w.omega * dt, 2 * M_PI);
    w.forwardSlip = out.forwardSlip;
    w.sidewaysSlip = out.sidewaysSlip;
    w.hit.forwardDir = toVec(forward);
    w.hit.sidewaysDir = toVec(side);
    w.hit.force = static_cast<float>(load);
    w.hit.forwardSlip = static_cast<float>(out.forwardSlip);
    w.hit.sidewaysSlip = static_cast<float>(out.sidewaysSlip);
    // The load acts along the wheel's up axis, the tyre forces in the plane of the ground.
    const btVector3 force = up * load + forward * out.forceForward + side * out.forceSideways;
    rb.applyForce(force, arm);
    if (Collider* ground = w.ground.get())
        if (RigidBody* gb = ground->attachedRigidbody())
            if (gb->proxy_ && gb->proxy_->rb && !gb->proxy_->kinematic) {
                btRigidBody& g = *gb->proxy_->rb;
                // Equal and opposite push on a dynamic body that serves as ground. Kinematic
                // ground takes none, as forces do not move it.
                g.applyForce(-force, point - g.getCenterOfMassPosition());
            }
}

// Centre and lateral normal of the guide channel beside p, from sideways probes toward both walls
// (the normal points toward +side). With `oneWall` only the +side wall is probed and the centre
// lies channelHalfWidth inside it; `wallCentre` receives that one-wall centre in both modes, so a
// change of centre can be measured against the same wall.
bool World::probeGuide(RayCache& cache, const btVector3& p, const btVector3& side, double reach, double halfWidth,
                       std::uint32_t mask, btVector3& centre, btVector3& normal, bool oneWall, btVector3* wallCentre) {
    RaycastHit h[2];
    bool hit[2] = {false, false};
    hit[0] = cachedRaycast(cache, p, p + side * reach, mask, &h[0], nullptr);
    if (hit[0]) {
        // The wall's normal faces the probe, so it is turned round to point toward +side. If it
        // still faces the wrong way, the probe direction is used instead. wallCentre is written
        // only when this wall is hit, so callers set it beforehand and can tell.
        btVector3 n = -toBt(h[0].normal);
        if (n.dot(side) <= 0) n = side;
        if (wallCentre) *wallCentre = toBt(h[0].point) - n * halfWidth;
        if (oneWall) {
            centre = toBt(h[0].point) - n * halfWidth;
            normal = n;
            return true;
        }
    } else if (oneWall) {
        return false;
    }
    hit[1] = cachedRaycast(cache, p, p - side * reach, mask, &h[1], nullptr);
    if (hit[0] && hit[1]) {
        const btVector3 a = toBt(h[0].point), b = toBt(h[1].point);
        // With walls at +0.3 and -0.2 beside the point the centre lies at +0.05, and the normal
        // runs from the far wall to the near one. Hits that coincide give no direction and count
        // as no guide.
        centre = (a + b) * 0.5;
        normal = a - b;
        if (normal.length2() < 1e-12) return false;
        normal.normalize();
        return true;
    }
    // With a single wall in reach the centre is the half width away from it along the probe: a
    // wall at 0.3 and a half width of 0.25 give 0.05.
    if (hit[0]) {
        centre = toBt(h[0].point) - side * halfWidth;
        normal = side;
        return true;
    }
    if (hit[1]) {
        centre = toBt(h[1].point) + side * halfWidth;
        normal = side;
        return true;
    }
    return false;
}

void World::updateGrips(double dt) {
    constexpr std::uint32_t kDefaultGuides = (1u << 12) | (1u << 14);
    for (auto& gp : grips_) {
        GripProxy* g = gp.get();
        if (!g->wanted || !g->placed || !g->constraint || !g->body || !g->body->rb) continue;
        btRigidBody& rb = *g->body->rb;
        if (!rb.isActive()) continue;
        const RailGrip& grip = *g->grip;
        const std::uint32_t mask = grip.guideMask ? grip.guideMask : kDefaultGuides;
        const btTransform& t = rb.getWorldTransform();
        const btVector3 side = t.getBasis() * g->localSide;
        for (int i = 0; i < 2; ++i) {
            auto& row = g->constraint->rows[i];
            const btVector3 arm = t.getBasis() * g->localPoints[i];
            const btVector3 p = rb.getCenterOfMassPosition() + arm;
            // `wall` starts at zero as a mark for no wall on the +side; the look ahead below is
            // then skipped.
            btVector3 centre, normal, wall(0, 0, 0);
            const btVector3 v = rb.getVelocityInLocalPoint(arm);
            row.active = probeGuide(g->rays[i], p, side, grip.probeReach, grip.channelHalfWidth, mask, centre, normal, false,
                                    &wall);
            g->guided[i] = row.active;
            if (!row.active) {
                g->error[i] = 0;
                continue;
            }
            const double e = normal.dot(p - centre);
            g->error[i] = e;
            // Where the channel centre will be under the point a step ahead.
            const btVector3 along = v - normal * v.dot(normal);
            double feedForward = 0;
            btVector3 wallAhead, normalAhead;
            if (along.length2() > 1e-8 && wall != btVector3(0, 0, 0)
                && probeGuide(g->rays[i], p + along * dt, side, grip.probeReach, grip.channelHalfWidth, mask, wallAhead,
                              normalAhead, true, nullptr))
                feedForward = normal.dot(wallAhead - wall) / dt;
            row.arm = arm;
            row.normal = normal;
            // A fifth of the offset is to be removed per step: 1 cm with a step of 0.02 s gives
            // -0.1 m/s, back toward the centre. The constraint turns this target into a force
            // during Bullet's step.
            row.target = feedForward - kGuideErp * e / dt;
        }
    }
}

// ---------------------------------------------------------------- events

ColliderProxy* World::colliderOf(const btCollisionObject* object, int childIndex) {
    // An object with its own collider answers directly. For a compound the index noted by
    // onContactAdded() selects the child, and an index outside the list falls back to the first
    // one. A body without solid shapes has no collider to name.
    const ObjectTag* t = tagOf(object);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    if (!t->body || t->body->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(t->body->children.size())) return t->body->children[childIndex];
    return t->body->children.front();
}

void World::collectEvents() {
    struct Found {
        Pair pair;
        std::vector<ContactPoint> points;  // as seen by pair.a
        bool isNew;
    };
    std::vector<Found> found;
    std::unordered_map<Pair, std::size_t, PairHash> index;
    // Marked unseen first and set again when met below; whatever is still unseen afterwards has
    // ended.
    for (auto& [pair, seen] : touching_) seen = false;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& pt = manifold->getContactPoint(k);
            ColliderProxy* c0 = colliderOf(o0, pt.m_index0);
            ColliderProxy* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->wanted || !c1->wanted) continue;
            const bool trigger = c0->trigger || c1->trigger;
            const double d = pt.getDistance();
            if (trigger ? d >= 0 : d > kContactDistance) continue;
            // The lower serial goes first, so a pair has one key whichever way round Bullet
            // reports it. The trigger flag belongs to the key as well.
            const bool swap = c0->serial > c1->serial;
            const Pair pair{swap ? c1 : c0, swap ? c0 : c1, trigger};
            auto it = index.find(pair);
            if (it == index.end()) {
                auto existing = touching_.find(pair);
                const bool isNew = existing == touching_.end();
                if (!isNew) existing->second = true;
                index.emplace(pair, found.size());
                found.push_back({pair, {}, isNew});
                it = index.find(pair);
            }
            Found& f = found[it->second];
            // Points are needed for ContactBegin alone, so lasting contacts and triggers do not
            // collect them.
            if (f.isNew && !trigger) {
                // Normal from the other collider toward pair.a.
                const btVector3 normalOnB = pt.m_normalWorldOnB;  // points from body1 toward body0
                // Pair.a is body0 unless the pair was swapped, so the normal is reversed in that
                // case.
                const btVector3 toA = swap ? -normalOnB : normalOnB;
                const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5;
                f.points.push_back({toVec(mid), toVec(toA), static_cast<float>(d)});
            }
        }
    }
    auto velocityOf = [](const ColliderProxy* c) {
        if (c->body && c->body->rb) return c->body->preStepVelocity;
        if (c->collider->kind_ == Collider::Kind::Controller)
            return toBt(static_cast<const CharacterController*>(c->collider)->velocity());
        return btVector3(0, 0, 0);
    };
    // Manifold order is Bullet's affair and can vary; sorting by serial gives components their
    // events in a repeatable order.
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        return x.pair.a->serial != y.pair.a->serial ? x.pair.a->serial < y.pair.a->serial : x.pair.b->serial < y.pair.b->serial;
    });
    // Ended pairs first, in a stable order.
    std::vector<Pair> ended;
    for (auto& [pair, seen] : touching_)
        if (!seen) ended.push_back(pair);
    std::sort(ended.begin(), ended.end(), [](const Pair& x, const Pair& y) {
        return x.a->serial != y.a->serial ? x.a->serial < y.a->serial : x.b->serial < y.b->serial;
    });
    for (const Pair& p : ended) {
        touching_.erase(p);
        const EventKind kind = p.trigger ? EventKind::TriggerExit : EventKind::ContactEnd;
        // One event for each side, so both colliders hear of it as `self`. Ends are queued before
        // the begins further down.
        events_.push_back({kind, p.a->collider, p.b->collider, {}});
        events_.push_back({kind, p.b->collider, p.a->collider, {}});
    }
    for (Found& f : found) {
        const Pair& p = f.pair;
        if (p.trigger) {
            const EventKind kind = f.isNew ? EventKind::TriggerEnter : EventKind::TriggerStay;
            if (f.isNew) touching_[p] = true;
            events_.push_back({kind, p.a->collider, p.b->collider, {}});
            events_.push_back({kind, p.b->collider, p.a->collider, {}});
            continue;
        }
        // A lasting solid contact sends nothing, while a lasting trigger overlap sends TriggerStay
        // in each step.
        if (!f.isNew) continue;
        touching_[p] = true;
        Contact forA;
        forA.relativeVelocity = toVec(velocityOf(p.a) - velocityOf(p.b));
        forA.points = f.points;
        Contact forB;
        // The other side sees the same meeting reversed: both the velocity and the normals change
        // sign.
        forB.relativeVelocity = -forA.relativeVelocity;
        forB.points = f.points;
        for (ContactPoint& cp : forB.points) cp.normal = -cp.normal;
        events_.push_back({EventKind::ContactBegin, p.a->collider, p.b->collider, std::move(forA)});
        events_.push_back({EventKind::ContactBegin, p.b->collider, p.a->collider, std::move(forB)});
    }
}

// A collider leaving the world ends its contacts and overlaps. While it is being destroyed the
// other side hears of it at once (the collider is still whole); otherwise after the next step.
void World::queueEndEvents(ColliderProxy* p, bool immediate) {
    // Gathered first, because touching_ cannot be erased from while the loop runs over it.
    std::vector<Pair> gone;
    for (auto& [pair, seen] : touching_)
        if (pair.a == p || pair.b == p) gone.push_back(pair);
    std::sort(gone.begin(), gone.end(), [](const Pair& x, const Pair& y) {
        return x.a->serial != y.a->serial ? x.a->serial < y.a->serial : x.b->serial < y.b->serial;
    });
    std::vector<Event> now;
    for (const Pair& pair : gone) {
        touching_.erase(pair);
        ColliderProxy* other = pair.a == p ? pair.b : pair.a;
        const EventKind kind = pair.trigger ? EventKind::TriggerExit : EventKind::ContactEnd;
        Event toOther{kind, other->collider, p->collider, {}};
        Event toSelf{kind, p->collider, other->collider, {}};
        // The collider being destroyed gets no event itself; just the other side is told.
        if (immediate) {
            now.push_back(std::move(toOther));
        } else {
            events_.push_back(std::move(toOther));
            events_.push_back(std::move(toSelf));
        }
    }
    // Delivered once touching_ is fully updated, since a callback may change the world and come
    // back into this function.
    for (Event& e : now) deliver(e);
}

void World::deliver(Event& e) {
    Collider* self = e.self.get();
    Collider* other = e.other.get();
    // The references go empty when a collider dies between queueing and delivery, and the event is
    // then dropped.
    if (!self || !other) return;
    // Receivers: the collider's node, then its body's node.
    std::vector<Ref<Component>> receivers;
    const unsigned hook = (e.kind == EventKind::ContactBegin || e.kind == EventKind::ContactEnd) ? HookContact : HookTrigger;
    Node* nodes[2] = {&self->node(), nullptr};
    // The body's node hears of it too, so a script beside the RigidBody receives the contacts of
    // child colliders. The same node is not entered twice.
    if (RigidBody* body = self->attachedRigidbody())
        if (&body->node() != nodes[0]) nodes[1] = &body->node();
    for (Node* n : nodes) {
        if (!n || !n->activeInHierarchy()) continue;
        for (const auto& c : n->components())
            if (hasHook(*c, hook)) receivers.emplace_back(c.get());
    }
    // The list was taken beforehand as references because a callback may add or destroy
    // components, and colliders too. That is why both colliders are looked up again for each
    // receiver.
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.get();
        self = e.self.get();
        other = e.other.get();
        if (!c || !self || !other) return;
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        switch (e.kind) {
        case EventKind::ContactBegin:
        case EventKind::ContactEnd: {
            e.contact.collider = other;
            e.contact.thisCollider = self;
            e.contact.node = &other->node();
            if (e.kind == EventKind::ContactBegin) c->onContactBegin(e.contact);
            else c->onContactEnd(e.contact);
            break;
        }
        case EventKind::TriggerEnter: c->onTriggerEnter(*other); break;
        case EventKind::TriggerStay: c->onTriggerStay(*other); break;
        case EventKind::TriggerExit: c->onTriggerExit(*other); break;
        }
    }
}

void World::deliverEvents() {
    std::vector<Event> batch;
    // Events that callbacks cause go into the emptied events_ and are delivered after the next
    // step; the batch in hand is not disturbed.
    batch.swap(events_);
    for (Event& e : batch) deliver(e);
}

}  // namespace rc::physics_detail
