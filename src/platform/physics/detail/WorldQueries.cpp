// Ray casts and overlap tests of the physics world.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Node.h"
#include "platform/physics/detail/World.h"

namespace rc::physics_detail {
namespace {

ObjectTag* tagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }

// Whether an object may hold something the query wants (its shapes' layers, its body, triggers).
bool objectWanted(const btCollisionObject* o, std::uint32_t mask, bool triggers, const BodyProxy* ignore) {
    const ObjectTag* t = tagOf(o);
    if (!t || !(t->layerBits & mask)) return false;
    if (ignore && t->body == ignore) return false;
    if (t->collider && t->collider->trigger && !triggers) return false;
    return true;
}

bool colliderWanted(const ColliderProxy* c, std::uint32_t mask, bool triggers) {
    return c && c->wanted && ((mask >> c->layer) & 1u) && (triggers || !c->trigger);
}

ColliderProxy* rayCollider(const btCollisionWorld::LocalRayResult& r) {
    const ObjectTag* t = tagOf(r.m_collisionObject);
    if (!t) return nullptr;
    if (t->collider) return t->collider;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return World::colliderOf(r.m_collisionObject, child);
}

btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
    btVector3 n = inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    return n;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    std::uint32_t mask;
    bool triggers;
    const BodyProxy* ignore;
    ColliderProxy* collider = nullptr;
    btVector3 normal{0, 0, 0};

    ClosestRay(std::uint32_t m, bool t, const BodyProxy* i) : mask(m), triggers(t), ignore(i) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        ColliderProxy* c = rayCollider(r);
        if (!colliderWanted(c, mask, triggers)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = worldNormal(r, normalInWorldSpace);
        return r.m_hitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    std::uint32_t mask;
    bool triggers;
    struct Hit {
        ColliderProxy* collider;
        double fraction;
        btVector3 normal;
    };
    std::unordered_map<ColliderProxy*, Hit> hits;

    AllRays(std::uint32_t m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderProxy* c = rayCollider(r);
        if (!colliderWanted(c, mask, triggers)) return m_closestHitFraction;
        auto it = hits.find(c);
        if (it == hits.end() || r.m_hitFraction < it->second.fraction)
            hits[c] = Hit{c, r.m_hitFraction, worldNormal(r, normalInWorldSpace)};
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask;
    bool triggers;
    const BodyProxy* ignore;
    const btCollisionObject* query;
    std::vector<ColliderProxy*> found;

    Overlaps(std::uint32_t m, bool t, const BodyProxy* i, const btCollisionObject* q) : mask(m), triggers(t), ignore(i), query(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, ignore);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                             int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        ColliderProxy* c = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
        if (!c) {
            const ObjectTag* t = tagOf(other->getCollisionObject());
            c = t ? t->collider : nullptr;
        }
        if (!colliderWanted(c, mask, triggers)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

RaycastHit World::makeHit(const btCollisionObject*, int, const btVector3& from, const btVector3& to, double fraction,
                          const btVector3& normal) const {
    RaycastHit hit;
    const btVector3 point = from + (to - from) * fraction;
    hit.point = toVec(point);
    hit.normal = toVec(normal);
    hit.distance = static_cast<float>((to - from).length() * fraction);
    return hit;
}

bool World::raycast(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers, RaycastHit* hit,
                    const BodyProxy* ignore) {
    if ((to - from).length2() < 1e-18) return false;
    ClosestRay cb(mask, triggers, ignore);
    world_->rayTest(from, to, cb);
    if (!cb.collider) return false;
    if (hit) {
        *hit = makeHit(cb.m_collisionObject, -1, from, to, cb.m_closestHitFraction, cb.normal);
        hit->collider = cb.collider->collider;
        hit->node = &cb.collider->collider->node();
    }
    return true;
}

namespace {
struct Gather : btBroadphaseAabbCallback {
    std::uint32_t mask;
    const BodyProxy* ignore;
    std::vector<btCollisionObject*>& out;
    Gather(std::uint32_t m, const BodyProxy* i, std::vector<btCollisionObject*>& o) : mask(m), ignore(i), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (objectWanted(o, mask, false, ignore)) out.push_back(o);
        return true;
    }
};
}  // namespace

namespace {
// Collects a mesh's triangles (given in the mesh's frame) in world space.
struct TriangleGather : btTriangleCallback {
    const btTransform& frame;
    ColliderProxy* collider;
    std::vector<RayCache::Triangle>& out;
    TriangleGather(const btTransform& f, ColliderProxy* c, std::vector<RayCache::Triangle>& o) : frame(f), collider(c), out(o) {}
    void processTriangle(btVector3* t, int, int) override {
        const btVector3 a = frame * t[0], b = frame * t[1], c = frame * t[2];
        btVector3 mn = a, mx = a;
        mn.setMin(b);
        mn.setMin(c);
        mx.setMax(b);
        mx.setMax(c);
        out.push_back({a, b - a, c - a, mn, mx, collider});
    }
};

// Segment from o along d (t in 0..1) against a triangle.
bool segmentHitsTriangle(const RayCache::Triangle& tri, const btVector3& o, const btVector3& d, double& t) {
    const btVector3 p = d.cross(tri.edge2);
    const double det = tri.edge1.dot(p);
    if (std::fabs(det) < 1e-14) return false;
    const double inv = 1.0 / det;
    const btVector3 s = o - tri.a;
    const double u = s.dot(p) * inv;
    if (u < 0 || u > 1) return false;
    const btVector3 q = s.cross(tri.edge1);
    const double v = d.dot(q) * inv;
    if (v < 0 || u + v > 1) return false;
    t = tri.edge2.dot(q) * inv;
    return t >= 0 && t <= 1;
}
}  // namespace

bool World::cachedRaycast(RayCache& cache, const btVector3& from, const btVector3& to, std::uint32_t mask, RaycastHit* hit,
                          const BodyProxy* ignore, const btVector3& ahead) {
    if (mask & movingLayers_) return raycast(from, to, mask, false, hit, ignore);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const bool inside = lo.x() >= cache.min.x() && lo.y() >= cache.min.y() && lo.z() >= cache.min.z()
        && hi.x() <= cache.max.x() && hi.y() <= cache.max.y() && hi.z() <= cache.max.z();
    if (!inside || cache.epoch != staticEpoch_) {
        const btVector3 margin(0.7, 0.7, 0.7);
        cache.min = lo - margin;
        cache.max = hi + margin;
        cache.min.setMin(lo + ahead - margin);
        cache.max.setMax(hi + ahead + margin);
        cache.epoch = staticEpoch_;
        cache.objects.clear();
        cache.triangles.clear();
        std::vector<btCollisionObject*> found;
        Gather gather(mask, ignore, found);
        world_->getBroadphase()->aabbTest(cache.min, cache.max, gather);
        for (btCollisionObject* o : found) {
            const ObjectTag* t = tagOf(o);
            auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(o->getCollisionShape());
            if (!mesh || !t || !t->collider || !colliderWanted(t->collider, mask, false)) {
                cache.objects.push_back(o);
                continue;
            }
            // The box in the mesh's frame.
            const btTransform& frame = o->getWorldTransform();
            const btTransform inverse = frame.inverse();
            btVector3 lmin(1e30, 1e30, 1e30), lmax(-1e30, -1e30, -1e30);
            for (int k = 0; k < 8; ++k) {
                const btVector3 corner((k & 1) ? cache.max.x() : cache.min.x(), (k & 2) ? cache.max.y() : cache.min.y(),
                                       (k & 4) ? cache.max.z() : cache.min.z());
                const btVector3 local = inverse * corner;
                lmin.setMin(local);
                lmax.setMax(local);
            }
            TriangleGather tg(frame, t->collider, cache.triangles);
            mesh->processAllTriangles(&tg, lmin, lmax);
        }
    }
    const btVector3 d = to - from;
    if (d.length2() < 1e-18) return false;
    double best = 2;
    const RayCache::Triangle* bestTriangle = nullptr;
    for (const RayCache::Triangle& tri : cache.triangles) {
        if (tri.max.x() < lo.x() || tri.min.x() > hi.x() || tri.max.y() < lo.y() || tri.min.y() > hi.y() || tri.max.z() < lo.z()
            || tri.min.z() > hi.z())
            continue;
        double t;
        if (segmentHitsTriangle(tri, from, d, t) && t < best) {
            best = t;
            bestTriangle = &tri;
        }
    }
    ClosestRay cb(mask, false, ignore);
    cb.m_closestHitFraction = bestTriangle ? best : 1.0;
    if (!cache.objects.empty()) {
        const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        for (btCollisionObject* o : cache.objects)
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
    ColliderProxy* collider = cb.collider;
    double fraction = cb.m_closestHitFraction;
    btVector3 normal = cb.normal;
    if (!collider && bestTriangle) {
        collider = bestTriangle->collider;
        fraction = best;
        normal = bestTriangle->edge1.cross(bestTriangle->edge2);
        if (normal.dot(d) > 0) normal = -normal;
        normal.normalize();
    }
    if (!collider) return false;
    if (hit) {
        *hit = makeHit(nullptr, -1, from, to, fraction, normal);
        hit->collider = collider->collider;
        hit->node = &collider->collider->node();
    }
    return true;
}

void World::raycastAll(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers, std::vector<RaycastHit>& out) {
    if ((to - from).length2() < 1e-18) return;
    AllRays cb(mask, triggers);
    world_->rayTest(from, to, cb);
    std::vector<AllRays::Hit> hits;
    for (auto& [c, h] : cb.hits) hits.push_back(h);
    std::sort(hits.begin(), hits.end(), [](const AllRays::Hit& a, const AllRays::Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
    });
    for (const AllRays::Hit& h : hits) {
        RaycastHit hit = makeHit(nullptr, -1, from, to, h.fraction, h.normal);
        hit.collider = h.collider->collider;
        hit.node = &h.collider->collider->node();
        out.push_back(hit);
    }
}

void World::overlap(btCollisionShape& shape, const btTransform& pose, std::uint32_t mask, bool triggers,
                    std::vector<ColliderProxy*>& out, const BodyProxy* ignore) {
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    Overlaps cb(mask, triggers, ignore, &query);
    world_->contactTest(&query, cb);
    // Nearest first (by the centre of the collider's bounds), then by creation.
    const btVector3 centre = pose.getOrigin();
    std::vector<std::pair<double, ColliderProxy*>> order;
    for (ColliderProxy* c : cb.found) {
        const Bounds b = c->collider->bounds();
        order.emplace_back((toBt(b.center) - centre).length2(), c);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->serial < b.second->serial;
    });
    for (auto& [d, c] : order) out.push_back(c);
}

}  // namespace rc::physics_detail
