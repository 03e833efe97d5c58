/*
 * Keeps merged meshes in step with the registered renderers by comparing snapshots instead of
 * listening for changes. refresh() works in three passes: it checks each renderer against its
 * stored State and moves changed ones between groups, drops members it didn't meet, then merges
 * again only the groups marked dirty. The static methods share one function-local Batching object,
 * and batches() hands out raw pointers to batches that the groups in it own.
 */
#include "platform/render/StaticBatching.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "platform/core/Node.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"

namespace rc {
namespace {

// The fields that renderers must share to be drawn together. The defaulted ordering lets it index
// the map of groups, with materials told apart by address.
struct Key {
    int cx = 0, cz = 0;
    const Material* material = nullptr;
    int layer = 0;
    bool shadows = true;
    auto operator<=>(const Key&) const = default;
};

// What a member's part of its merged mesh is made from.
struct State {
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    const Material* material = nullptr;
    Mat4 model{1.f};
    int layer = 0;
    bool shadows = true;
    bool operator==(const State&) const = default;
};

// The key is stored because leaving a group must work from the old cell and material, after the
// renderer has moved or been destroyed.
struct Member {
    State state;
    Key key;
    std::uint64_t seen = 0;
};

struct Group {
    std::vector<MeshRenderer*> members;
    MaterialPtr material;
    std::unique_ptr<StaticBatch> batch;
    bool dirty = true;
};

struct Batching {
    std::unordered_map<MeshRenderer*, Member> members;
    std::map<Key, Group> groups;
    std::vector<const StaticBatch*> live;
    // Merged meshes replaced by the last two refreshes.
    std::vector<std::unique_ptr<StaticBatch>> retired, retiredBefore;
    std::uint64_t stamp = 0;
    std::size_t merged = 0;
};

Batching& batching() {
    static Batching b;
    return b;
}

bool eligible(const MeshRenderer& r) {
    return r.staticBatching && r.mesh && r.materials.size() == 1 && r.materials.front()
           && r.materials.front()->blend == BlendMode::Opaque && r.isActiveAndEnabled();
}

// floor rather than a plain cast keeps cells equally wide across zero: with 160 m cells, a centre
// at x = -10 falls in cell -1 and one at x = 10 in cell 0, while truncation would put both in 0.
Key keyOf(const MeshRenderer& r, const State& s) {
    const Vec3 centre = transformBounds(r.mesh->bounds(), s.model).center;
    return Key{static_cast<int>(std::floor(centre.x / StaticBatching::kCellSize)),
               static_cast<int>(std::floor(centre.z / StaticBatching::kCellSize)), s.material, s.layer, s.shadows};
}

// Only compares the pointer, so it works for a destroyed renderer too. The group is merely marked;
// refresh() merges or erases it later.
void leave(Batching& b, MeshRenderer* r, const Key& key) {
    const auto g = b.groups.find(key);
    if (g == b.groups.end()) return;
    std::erase(g->second.members, r);
    g->second.dirty = true;
}

// One mesh in world coordinates from the members' meshes.
MeshPtr merge(const std::vector<MeshRenderer*>& members) {
    auto merged = std::make_shared<Mesh>();
    std::size_t vertices = 0, indices = 0;
    bool colors = false;
    for (const MeshRenderer* r : members) {
        vertices += r->mesh->vertices.size();
        indices += r->mesh->triangles.size();
        colors = colors || !r->mesh->colors.empty();
    }
    merged->vertices.reserve(vertices);
    merged->normals.reserve(vertices);
    merged->uv.reserve(vertices);
    if (colors) merged->colors.reserve(vertices);
    merged->triangles.reserve(indices);
    for (const MeshRenderer* r : members) {
        const Mesh& source = *r->mesh;
        const Mesh* mesh = &source;
        Mesh withNormals;
        // The loop below reads one normal per vertex. Missing ones are computed on a copy, so the
        // renderer's own mesh stays untouched.
        if (source.normals.size() != source.vertices.size()) {
            withNormals = source;
            withNormals.recalculateNormals();
            mesh = &withNormals;
        }
        const Mat4& model = r->node().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale;
        // it can also change their length, hence the division below.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
        const auto offset = static_cast<std::uint32_t>(merged->vertices.size());
        const std::size_t n = mesh->vertices.size();
        for (std::size_t v = 0; v < n; ++v) {
            merged->vertices.push_back(Vec3(model * Vec4(mesh->vertices[v], 1.f)));
            const Vec3 normal = normalMatrix * mesh->normals[v];
            const float length = glm::length(normal);
            merged->normals.push_back(length > 0.f ? normal / length : normal);
        }
        // The attribute arrays must stay parallel to the vertices, so a mesh without matching data
        // is padded: zero uv here, white colours below.
        if (mesh->uv.size() == n) merged->uv.insert(merged->uv.end(), mesh->uv.begin(), mesh->uv.end());
        else merged->uv.resize(merged->uv.size() + n, Vec2(0.f));
        if (colors) {
            if (mesh->colors.size() == n) merged->colors.insert(merged->colors.end(), mesh->colors.begin(), mesh->colors.end());
            else merged->colors.resize(merged->colors.size() + n, Vec4(1.f));
        }
        const std::vector<std::uint32_t>& t = mesh->triangles;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            // Once offset, an out-of-range index could land in another member's vertices, so the
            // triangle is dropped.
            if (t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
            // Baking a mirroring matrix into the vertices reverses the winding; swapping two
            // corners restores it.
            if (mirrored) merged->triangles.insert(merged->triangles.end(), {t[i] + offset, t[i + 2] + offset, t[i + 1] + offset});
            else merged->triangles.insert(merged->triangles.end(), {t[i] + offset, t[i + 1] + offset, t[i + 2] + offset});
        }
    }
    merged->recalculateBounds();
    merged->markChanged();
    return merged;
}

}  // namespace

void StaticBatching::refresh() {
    Batching& b = batching();
    const std::uint64_t stamp = ++b.stamp;
    b.merged = 0;
    // A batch replaced in refresh N waits in retired, moves to retiredBefore in N + 1 and is
    // destroyed by this move in N + 2.
    b.retiredBefore = std::move(b.retired);
    b.retired.clear();

    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::all()) {
        if (!r->staticBatching && b.members.empty()) continue;
        const auto found = b.members.find(r);
        if (!eligible(*r)) {
            if (found != b.members.end()) {
                leave(b, r, found->second.key);
                b.members.erase(found);
            }
            r->inStaticBatch = false;
            continue;
        }
        const State state{r->mesh.get(), r->mesh->version(), r->materials.front().get(), r->node().localToWorldMatrix(),
                          r->node().layer(), r->castShadows};
        // An unchanged renderer only gets its stamp renewed, so a still scene merges nothing.
        if (found != b.members.end() && found->second.state == state) {
            found->second.seen = stamp;
            continue;
        }
        // The renderer leaves its old group even when the new key turns out equal, otherwise it
        // would be listed there twice.
        if (found != b.members.end()) leave(b, r, found->second.key);
        Member& member = b.members[r];
        member.state = state;
        member.key = keyOf(*r, state);
        member.seen = stamp;
        Group& group = b.groups[member.key];
        group.members.push_back(r);
        group.material = r->materials.front();
        group.dirty = true;
    }
    // Renderers that are gone (their pointers are only compared here).
    for (auto it = b.members.begin(); it != b.members.end();) {
        // An old stamp means the first pass didn't meet this renderer.
        if (it->second.seen == stamp) {
            ++it;
            continue;
        }
        leave(b, it->first, it->second.key);
        it = b.members.erase(it);
    }

    bool changed = false;
    for (auto it = b.groups.begin(); it != b.groups.end();) {
        Group& group = it->second;
        if (!group.dirty) {
            ++it;
            continue;
        }
        changed = true;
        group.dirty = false;
        // Moved out before the group is erased or given a new batch, as earlier queues can still
        // point at its mesh.
        if (group.batch) b.retired.push_back(std::move(group.batch));
        // The flag is written for every member either way, since a group can shrink from two to
        // one and its last renderer must then be drawn by itself again.
        const bool batched = group.members.size() >= 2;
        for (MeshRenderer* r : group.members) r->inStaticBatch = batched;
        if (batched) {
            auto batch = std::make_unique<StaticBatch>();
            batch->mesh = merge(group.members);
            batch->material = group.material;
            batch->layer = it->first.layer;
            batch->castShadows = it->first.shadows;
            batch->renderers = group.members.size();
            group.batch = std::move(batch);
            ++b.merged;
        }
        if (group.members.empty()) it = b.groups.erase(it);
        else ++it;
    }
    // Batches are added, replaced or removed only through dirty groups, so without one the
    // pointers in live still hold.
    if (changed) {
        b.live.clear();
        for (const auto& [key, group] : b.groups)
            if (group.batch) b.live.push_back(group.batch.get());
    }
}

const std::vector<const StaticBatch*>& StaticBatching::batches() { return batching().live; }

std::size_t StaticBatching::lastMerged() { return batching().merged; }

}  // namespace rc
