// Ray casts and overlap tests of the physics world.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Node.h"
#include "platform/physics/detail/World.h"

namespace rc::physics_detail {
namespace {

// Answers ray casts and overlap tests against the Bullet world in two stages: object tags reject
// whole objects by layer, body and trigger state, then each reported contact is traced to its
// collider and checked again. Plain casts hand callback structs to Bullet. The cached cast instead
// tests triangles gathered per grid cell, plus the cell's other objects, and falls back to the
// plain cast where cells do not fit. Cells are gathered lazily by comparing their epoch with
// staticEpoch_, and pointers kept in a RayCache hold only while cellGeneration_ is unchanged.
ObjectTag* tagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }

// Whether an object may hold something the query wants (its shapes' layers, its body, triggers).
bool objectWanted(const btCollisionObject* o, std::uint32_t mask, bool triggers, const BodyProxy* ignore) {
    const ObjectTag* t = tagOf(o);
    // This is a coarse test, since layerBits joins the layers of all shapes in the object. A body
    // with a box on layer 2 and a sphere on layer 5 has bits 0x24, so a mask of layer 5 alone lets
    // it through; the callbacks then refuse the box by its own layer with colliderWanted.
    if (!t || !(t->layerBits & mask)) return false;
    // Static objects carry a null body, so a null `ignore` has to be tested first or it would
    // match all of them. Attachments name their body in the tag as well, so they are skipped along
    // with its compound.
    if (ignore && t->body == ignore) return false;
    if (t->collider && t->collider->trigger && !triggers) return false;
    return true;
}

// The exact test on one collider, run after objectWanted has passed its object. A null collider is
// refused, so callers can pass on a failed look-up unchecked. The layer is used as a shift count
// into 32 bits and must stay within 0 to 31.
bool colliderWanted(const ColliderProxy* c, std::uint32_t mask, bool triggers) {
    return c && c->wanted && ((mask >> c->layer) & 1u) && (triggers || !c->trigger);
}

ColliderProxy* rayCollider(const btCollisionWorld::LocalRayResult& r) {
    const ObjectTag* t = tagOf(r.m_collisionObject);
    if (!t) return nullptr;
    // Static colliders and attachments have one collider per object, so the tag answers directly.
    // Only a body's compound needs the child look-up below.
    if (t->collider) return t->collider;
    // For a compound, Bullet reports the index of the child that was hit in m_triangleIndex, the
    // same field it uses for a triangle of a mesh.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return World::colliderOf(r.m_collisionObject, child);
}

btVector3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
    // A local normal is turned by the object's rotation alone, because a direction must not pick
    // up the object's position.
    btVector3 n = inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A zero normal is returned as it is; normalizing it would divide by zero.
    if (n.length2() > 0) n.normalize();
    return n;
}

// Keeps the nearest accepted hit of a ray. m_closestHitFraction is both the result so far and the
// limit Bullet prunes with, so it may shrink only for a collider that passes the filter; otherwise
// an unwanted shape would hide a wanted one behind it.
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
        // Ties are refused too, so the first of two equal hits stays. Since the fraction starts at
        // 1, a hit exactly at the ray's end does not count here.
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

// Collects one hit per collider along the whole ray. The closest fraction is returned unchanged
// from every result, so Bullet does not prune what lies farther away.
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
        // One collider can report several hits, such as the triangles of a mesh, in no order of
        // distance; only its nearest is kept.
        if (it == hits.end() || r.m_hitFraction < it->second.fraction)
            hits[c] = Hit{c, r.m_hitFraction, worldNormal(r, normalInWorldSpace)};
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking
    }
};

// Collects the colliders that touch the query shape, each once however many contact points it has.
// Their order here is the order of Bullet's reports, which World::overlap replaces with its own.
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
        // Bullet also reports points of shapes that are close but still apart, with a positive
        // distance. Zero, just touching, counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // The query object may come as either of the two wrappers, so the other side is found by
        // comparing objects.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        // Within a compound the wrapper holds the child shape, whose user pointer is its collider.
        // A shape without one falls back to the object's tag; if that names no collider either,
        // colliderWanted drops the contact.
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

// Fills in the geometry only; the callers set collider and node. `fraction` is a share of the
// segment, not metres: 0.25 of a 10 m ray gives a distance of 2.5. The point is computed in
// Bullet's scalars and narrowed to float last.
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
    // Refuses segments shorter than 1e-9 m (the length is squared), which have no usable
    // direction. `hit` is left untouched on a miss, and may be null when only the yes or no
    // matters.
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
// Broadphase callback that lists the objects whose bounds meet a cell. Triggers are left out at
// this point, so cells can serve only casts that do not want them.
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
// Collects a mesh's triangles within a box (given in the mesh's frame) in world space, straight
// from the mesh's bounding volume tree and vertex arrays.
struct TriangleGather : btNodeOverlapCallback {
    // Held by reference, so the mesh object's transform must outlive the gathering.
    const btTransform& frame;
    ColliderProxy* collider;
    std::vector<TriangleCell::Triangle>& out;
    const unsigned char* vertices = nullptr;
    int vertexStride = 0;
    PHY_ScalarType vertexType = PHY_FLOAT;
    const unsigned char* indices = nullptr;
    int indexStride = 0;
    PHY_ScalarType indexType = PHY_INTEGER;
    btVector3 scaling{1, 1, 1};

    TriangleGather(const btTransform& f, ColliderProxy* c, std::vector<TriangleCell::Triangle>& o) : frame(f), collider(c), out(o) {}

    // Steps through the array by the stride in bytes, as vertices may be interleaved with other
    // data. The raw data is unscaled, so the mesh interface's scaling is applied here, before the
    // frame moves the point into the world.
    btVector3 vertex(int index) const {
        const unsigned char* v = vertices + static_cast<std::ptrdiff_t>(index) * vertexStride;
        if (vertexType == PHY_DOUBLE) {
            const double* d = reinterpret_cast<const double*>(v);
            return btVector3(d[0] * scaling.x(), d[1] * scaling.y(), d[2] * scaling.z());
        }
        const float* f = reinterpret_cast<const float*>(v);
        return btVector3(f[0] * scaling.x(), f[1] * scaling.y(), f[2] * scaling.z());
    }
    // The sub-part number is ignored, since gatherTriangles takes this path only for meshes with a
    // single part.
    void processNode(int, int triangleIndex) override {
        const unsigned char* base = indices + static_cast<std::ptrdiff_t>(triangleIndex) * indexStride;
        int ix[3];
        for (int j = 0; j < 3; ++j)
            ix[j] = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(base)[j]
                                           : static_cast<int>(reinterpret_cast<const unsigned int*>(base)[j]);
        const btVector3 a = frame * vertex(ix[0]), b = frame * vertex(ix[1]), c = frame * vertex(ix[2]);
        btVector3 mn = a, mx = a;
        mn.setMin(b);
        mn.setMin(c);
        mx.setMax(b);
        mx.setMax(c);
        // The corner and two edges are stored in the form segmentHitsTriangle uses, saving that
        // work in each cast. A triangle that reaches into several cells is stored in each; a cast
        // meeting it twice gets the same fraction and keeps the first.
        out.push_back({a, b - a, c - a, mn, mx, collider});
    }
};

// The same through the shape's triangle callback, for meshes without a bounding volume tree.
struct TriangleCallbackGather : btTriangleCallback {
    const btTransform& frame;
    ColliderProxy* collider;
    std::vector<TriangleCell::Triangle>& out;
    TriangleCallbackGather(const btTransform& f, ColliderProxy* c, std::vector<TriangleCell::Triangle>& o)
        : frame(f), collider(c), out(o) {}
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

// Appends the triangles near the box lmin to lmax, given in the mesh's frame, to `out` in world
// space. Without a tree, or with other than one sub-part, the slower shape callback does the work,
// which delivers its vertices already scaled.
void gatherTriangles(btBvhTriangleMeshShape& mesh, const btTransform& frame, const btVector3& lmin, const btVector3& lmax,
                     ColliderProxy* collider, std::vector<TriangleCell::Triangle>& out) {
    btStridingMeshInterface* data = mesh.getMeshInterface();
    btOptimizedBvh* bvh = mesh.getOptimizedBvh();
    if (!bvh || !data || data->getNumSubParts() != 1) {
        TriangleCallbackGather tg(frame, collider, out);
        mesh.processAllTriangles(&tg, lmin, lmax);
        return;
    }
    TriangleGather tg(frame, collider, out);
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, triangleCount = 0;
    // The base pointers are valid only until the matching unlock below, so everything read through
    // `tg` has to happen in between.
    data->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, tg.vertexType, tg.vertexStride, &indexBase, tg.indexStride,
                                           triangleCount, tg.indexType, 0);
    tg.vertices = vertexBase;
    tg.indices = indexBase;
    tg.scaling = data->getScaling();
    bvh->reportAabbOverlappingNodex(&tg, lmin, lmax);
    data->unLockReadOnlyVertexBase(0);
}

// Segment from o along d (t in 0..1) against a triangle.
// Barycentric slack at the edges: neighbouring triangles of a generated mesh may miss each other's
// edge by a fraction of a millimetre (float rounding), and a ray through that hairline must still
// hit one of them. 1e-4 is 0.1 mm per metre of edge.
constexpr double kEdgeTolerance = 1e-4;

// Solves for the barycentric coordinates u and v and the fraction t together. For a = (0,0,0),
// edges (1,0,0) and (0,0,1), o = (0.25,1,0.25) and d = (0,-2,0), det is -2, u and v are 0.25 and t
// is 0.5: a hit halfway down. `d` is not normalized, which makes t a share of the segment. Both
// faces count as hits, and `t` has meaning only when the result is true.
bool segmentHitsTriangle(const TriangleCell::Triangle& tri, const btVector3& o, const btVector3& d, double& t) {
    const btVector3 p = d.cross(tri.edge2);
    const double det = tri.edge1.dot(p);
    // A determinant near zero means the segment runs parallel to the triangle's plane or the
    // triangle has no area; dividing by it would give useless coordinates.
    if (std::fabs(det) < 1e-14) return false;
    const double inv = 1.0 / det;
    const btVector3 s = o - tri.a;
    const double u = s.dot(p) * inv;
    if (u < -kEdgeTolerance || u > 1 + kEdgeTolerance) return false;
    const btVector3 q = s.cross(tri.edge1);
    const double v = d.dot(q) * inv;
    if (v < -kEdgeTolerance || u + v > 1 + kEdgeTolerance) return false;
    t = tri.edge2.dot(q) * inv;
    return t >= 0 && t <= 1;
}
}  // namespace

namespace {
// Cells are 4 m across and 16 m tall, the ground level (-8 m to 8 m) in one layer of them, so the
// rays of a train rarely straddle two.
constexpr double kCellSize = 4.0;        // metres, across
constexpr double kCellHeight = 16.0;     // metres
constexpr std::uint64_t kCellLife = 64;  // steps a cell is kept without a ray passing through
constexpr int kMaxCellsPerRay = 8;       // longer rays take the world's own ray test
}  // namespace

// Rebuilds a cell from the broadphase and stamps it with the current epoch. No body is ignored
// while gathering, because rays of different bodies share the cell; each cast applies its own
// `ignore`.
void World::gatherCell(TriangleCell& cell, const CellKey& key) {
    cell.epoch = staticEpoch_;
    cell.triangles.clear();
    cell.objects.clear();
    // The half cell in y centres layer 0 on the ground: key (-1, 0, 2) covers x from -4 to 0, y
    // from -8 to 8 and z from 8 to 12. cachedRaycast adds the same half when it computes indices,
    // and the two must stay in step.
    const btVector3 cmin(key.x * kCellSize, (key.y - 0.5) * kCellHeight, key.z * kCellSize);
    const btVector3 cmax = cmin + btVector3(kCellSize, kCellHeight, kCellSize);
    gathered_.clear();
    Gather gather(key.mask, nullptr, gathered_);
    world_->getBroadphase()->aabbTest(cmin, cmax, gather);
    for (btCollisionObject* o : gathered_) {
        const ObjectTag* t = tagOf(o);
        auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(o->getCollisionShape());
        if (!mesh || !t || !t->collider || !colliderWanted(t->collider, key.mask, false)) {
            // Whatever cannot be split into triangles stays a whole object, which cachedRaycast
            // hands to Bullet's own single-object test.
            cell.objects.push_back(o);
            continue;
        }
        // The cell in the mesh's frame.
        const btTransform& frame = o->getWorldTransform();
        const btTransform inverse = frame.inverse();
        btVector3 lmin(1e30, 1e30, 1e30), lmax(-1e30, -1e30, -1e30);
        // All eight corners are transformed because a rotated mesh sees the cell as a tilted box.
        // The bounds around them may take in some triangles outside the cell, but miss none inside
        // it.
        for (int k = 0; k < 8; ++k) {
            const btVector3 corner((k & 1) ? cmax.x() : cmin.x(), (k & 2) ? cmax.y() : cmin.y(), (k & 4) ? cmax.z() : cmin.z());
            const btVector3 local = inverse * corner;
            lmin.setMin(local);
            lmax.setMax(local);
        }
        gatherTriangles(*mesh, frame, lmin, lmax, t->collider, cell.triangles);
    }
    // Sorted along the axis the triangles spread most along (the way the track runs).
    btVector3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
    for (const TriangleCell::Triangle& tri : cell.triangles) {
        const btVector3 centre = (tri.min + tri.max) * 0.5;
        lo.setMin(centre);
        hi.setMax(centre);
    }
    cell.axis = cell.triangles.empty() ? 0 : (hi - lo).maxAxis();
    const int axis = cell.axis;
    cell.longest = 0;
    for (const TriangleCell::Triangle& tri : cell.triangles) cell.longest = std::max(cell.longest, tri.max[axis] - tri.min[axis]);
    // cachedRaycast searches this order by bisection, so it must stay ascending in max[axis]. The
    // stable sort keeps triangles with equal ends in gathering order.
    std::stable_sort(cell.triangles.begin(), cell.triangles.end(),
                     [axis](const TriangleCell::Triangle& x, const TriangleCell::Triangle& y) { return x.max[axis] < y.max[axis]; });
}

TriangleCell& World::cellFor(RayCache& cache, const CellKey& key) {
    // Slots filled before cells were last dropped may point at erased entries, so they are cleared
    // before any is read. Adding cells needs no such step: an unordered_map keeps its elements in
    // place when it grows.
    if (cache.generation != cellGeneration_) {
        cache.slots = {};
        cache.generation = cellGeneration_;
    }
    TriangleCell* cell = nullptr;
    if (cache.slots[0].cell && cache.slots[0].key == key) {
        cell = cache.slots[0].cell;
    } else if (cache.slots[1].cell && cache.slots[1].key == key) {
        cell = cache.slots[1].cell;
        // Swapping keeps the latest cell in front, so a ray that alternates between two cells
        // keeps both and never evicts one.
        std::swap(cache.slots[0], cache.slots[1]);
    } else {
        cell = &cells_[key];
        cache.slots[1] = cache.slots[0];
        cache.slots[0] = {cell, key};
    }
    // A cell just made has epoch 0 while staticEpoch_ starts at 1, so this one test covers both
    // new and outdated cells.
    if (cell->epoch != staticEpoch_) gatherCell(*cell, key);
    cell->lastUse = stepCount_;
    return *cell;
}

void World::dropUnusedCells() {
    if (stepCount_ % kCellLife != 0) return;
    const std::size_t before = cells_.size();
    // With a life of 64, at step 128 a cell last used at step 63 goes and one used at step 64
    // stays. Cells of an older epoch go even if used lately, as they would have to be gathered
    // again anyway.
    std::erase_if(cells_, [this](const auto& entry) {
        return entry.second.lastUse + kCellLife < stepCount_ || entry.second.epoch != staticEpoch_;
    });
    // Bumped only if something was erased, so that ray caches are not emptied for nothing.
    if (cells_.size() != before) ++cellGeneration_;
}

bool World::cachedRaycast(RayCache& cache, const btVector3& from, const btVector3& to, std::uint32_t mask, RaycastHit* hit,
                          const BodyProxy* ignore) {
    // Cells are refreshed only when static objects change, so a moving body or controller kept in
    // one would be hit at an old position. Masks that include their layers take the live world
    // test.
    if (mask & (movingLayers_ | controllerLayers_)) return raycast(from, to, mask, false, hit, ignore);
    const btVector3 d = to - from;
    if (d.length2() < 1e-18) return false;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // Cell indices: beyond a few hundred thousand km the ray takes the world's own test.
    constexpr double kFar = 1e9;
    if (lo.x() < -kFar || lo.y() < -kFar || lo.z() < -kFar || hi.x() > kFar || hi.y() > kFar || hi.z() > kFar
        || !(lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z()))
        return raycast(from, to, mask, false, hit, ignore);
    const auto index = [](double v) {
        const auto i = static_cast<std::int64_t>(v);
        return static_cast<int>(v < static_cast<double>(i) ? i - 1 : i);  // floor
    };
    constexpr double across = 1.0 / kCellSize, up = 1.0 / kCellHeight;  // both powers of two: exact
    const int first[3] = {index(lo.x() * across), index(lo.y() * up + 0.5), index(lo.z() * across)};
    const int last[3] = {index(hi.x() * across), index(hi.y() * up + 0.5), index(hi.z() * across)};
    // Counts every cell of the box around the ray, not just those it crosses. A diagonal from 0 to
    // 9 m in both x and z spans 3 by 3 cells, 9 in all, and so goes to the world's test although
    // it is under 13 m long.
    if ((last[0] - first[0] + 1) * (last[1] - first[1] + 1) * (last[2] - first[2] + 1) > kMaxCellsPerRay)
        return raycast(from, to, mask, false, hit, ignore);

    // Any valid fraction is at most 1, so starting at 2 lets a triangle exactly at the ray's end
    // count.
    double best = 2;
    const TriangleCell::Triangle* bestTriangle = nullptr;
    TriangleCell* cells[kMaxCellsPerRay];
    int cellCount = 0;
    CellKey key;
    key.mask = mask;
    for (key.x = first[0]; key.x <= last[0]; ++key.x)
        for (key.y = first[1]; key.y <= last[1]; ++key.y)
            for (key.z = first[2]; key.z <= last[2]; ++key.z) {
                TriangleCell& cell = cellFor(cache, key);
                // Kept for the object pass below. The addresses stay good as later cells are
                // added, and nothing is dropped during a cast.
                cells[cellCount++] = &cell;
                // Triangles ending before the ray begins along the axis are skipped by the search;
                // the scan stops where even the longest triangle would begin past the ray's end.
                const int axis = cell.axis;
                // With a ray from 10 to 12 along the axis and a longest triangle of 3, the scan
                // starts at the first triangle ending at 10 or later and stops past 15: one ending
                // at 15.5 begins at 12.5 or beyond.
                const double stop = hi[axis] + cell.longest;
                auto it = std::lower_bound(cell.triangles.begin(), cell.triangles.end(), lo[axis],
                                           [axis](const TriangleCell::Triangle& tri, double v) { return tri.max[axis] < v; });
                for (; it != cell.triangles.end() && it->max[axis] <= stop; ++it) {
                    const TriangleCell::Triangle& tri = *it;
                    if (tri.max.x() < lo.x() || tri.min.x() > hi.x() || tri.max.y() < lo.y() || tri.min.y() > hi.y()
                        || tri.max.z() < lo.z() || tri.min.z() > hi.z())
                        continue;
                    double t;
                    if (segmentHitsTriangle(tri, from, d, t) && t < best && !(ignore && tri.collider->body == ignore)) {
                        best = t;
                        bestTriangle = &tri;
                    }
                }
            }
    ColliderProxy* collider = nullptr;
    double fraction = 1.0;
    btVector3 normal(0, 0, 0);
    bool objects = false;
    for (int i = 0; i < cellCount; ++i) objects = objects || !cells[i]->objects.empty();
    if (objects) {
        ClosestRay cb(mask, false, ignore);
        // Starting from the best triangle's fraction, the callback accepts only objects strictly
        // nearer. Any collider it returns therefore beats the triangle, and on a tie the triangle
        // wins.
        cb.m_closestHitFraction = bestTriangle ? best : 1.0;
        const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        for (int i = 0; i < cellCount; ++i)
            for (btCollisionObject* o : cells[i]->objects)
                if (objectWanted(o, mask, false, ignore))
                    btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        collider = cb.collider;
        fraction = cb.m_closestHitFraction;
        normal = cb.normal;
    }
    if (!collider && bestTriangle) {
        collider = bestTriangle->collider;
        fraction = best;
        normal = bestTriangle->edge1.cross(bestTriangle->edge2);
        // Both faces can be hit, so the normal is turned against the ray: one cast straight down
        // onto level ground gets an upward normal whichever way the triangle is wound. It has
        // length, since triangles without area were refused by the determinant test.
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
    // The map is keyed by pointer and its order means nothing. Sorting by fraction, then by
    // creation serial, gives equal hits a repeatable order. Results are appended, so `out` keeps
    // what it already held.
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
    // A temporary object that is never added to the world. It only borrows `shape`, which stays
    // the caller's.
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
        // Squared distances sort the same way as distances and save the root. They run from the
        // pose's origin to the centre of the bounds, so a large collider that touches the query
        // can still come after a small one.
        order.emplace_back((toBt(b.center) - centre).length2(), c);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->serial < b.second->serial;
    });
    for (auto& [d, c] : order) out.push_back(c);
}

}  // namespace rc::physics_detail
