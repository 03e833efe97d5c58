/*
 * Collects what one camera view or one shadow pass has to draw. CameraView copies a camera's
 * matrices and settings; build and buildShadowCasters empty the lists, let gather cull and fill
 * them, cut off unused tree batches and sort. Draw items point at meshes and materials held by
 * renderers, batches and terrains, so the lists are good only while those objects stay in place.
 * Tree batches are numbered by a running index, treeBatches_, that continues from one terrain to
 * the next.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/render/Terrain.h"

namespace rc {
namespace {

// False only for a mesh with vertices but zero extents, whose box says nothing useful about its
// size. gather then skips the frustum test, which could reject a visible mesh.
bool hasBounds(const Mesh& m) { return m.bounds().extents != Vec3(0.f) || m.vertices.empty(); }

// The range check comes first because shifting a 32-bit mask by a negative count or by 32 or more
// is undefined. A layer outside 0..31 is hidden under every mask.
bool layerVisible(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

}  // namespace

CameraView CameraView::of(const Camera& c, float aspect) {
    CameraView v;
    v.view = c.viewMatrix();
    v.projection = aspect > 0.f ? c.projectionMatrix(aspect) : c.projectionMatrix();
    // Multiplied here because Camera::viewProjectionMatrix uses the screen's aspect and would
    // ignore the one passed in.
    v.viewProjection = v.projection * v.view;
    v.position = c.node().position();
    v.forward = c.node().forward();
    v.cullingMask = c.cullingMask;
    v.nearClip = c.nearClip;
    v.farClip = c.farClip;
    v.orthographic = c.orthographic();
    v.fog = c.fog;
    return v;
}

void RenderQueue::clear() {
    opaque.clear();
    transparent.clear();
    // Empties the instance lists but keeps the batches, so their memory can serve the next pass.
    for (auto& t : trees) t.instances.clear();
    treeBatches_ = 0;
    culled = considered = 0;
}

void RenderQueue::build(const CameraView& view) {
    // Must run before gather, which skips renderers flagged inStaticBatch and draws the merged
    // batches in their place.
    StaticBatching::refresh();
    clear();
    gather(Frustum(view.viewProjection), view.cullingMask, view.position, false);
    // Drops slots left over from an earlier pass that had more tree prototypes.
    trees.resize(treeBatches_);
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh->get() < b.mesh->get();
        return a.distance < b.distance;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

void RenderQueue::buildShadowCasters(const Frustum& lightFrustum, std::uint32_t mask) {
    clear();
    // There is no eye in a shadow pass: distances are taken from the world origin, and the sort
    // below does not read them.
    gather(lightFrustum, mask, Vec3(0.f), true);
    trees.resize(treeBatches_);
    // Depth only: the material does not matter, the mesh does.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh->get() < b.mesh->get(); });
}

void RenderQueue::gather(const Frustum& frustum, std::uint32_t mask, const Vec3& eye, bool shadowPass) {
    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::all()) {
        if (!r->mesh || r->materials.empty() || r->inStaticBatch || !r->isActiveAndEnabled()) continue;
        if (shadowPass && !r->castShadows) continue;
        const Node& node = r->node();
        if (!layerVisible(mask, node.layer())) continue;
        ++considered;
        const Mat4& model = node.localToWorldMatrix();
        const Mesh& mesh = *r->mesh;
        const Bounds box = transformBounds(mesh.bounds(), model);
        if (hasBounds(mesh) && !frustum.intersects(box)) {
            ++culled;
            continue;
        }
        const float distance = glm::length(box.center - eye);
        // A negative determinant, as from a scale of (-1, 1, 1), means the model matrix reverses
        // the winding of the faces.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.f;
        for (const MaterialPtr& m : r->materials) {
            if (!m) continue;
            DrawItem item{&r->mesh, m.get(), model, distance, mirrored, r->castShadows};
            if (m->blend == BlendMode::Opaque) opaque.push_back(item);
            else if (!shadowPass) transparent.push_back(item);
        }
    }
    for (const StaticBatch* b : StaticBatching::batches()) {
        if (shadowPass && !b->castShadows) continue;
        if (!layerVisible(mask, b->layer)) continue;
        ++considered;
        // Used without a transform, and drawn with an identity matrix, because merged meshes are
        // already in world space.
        const Bounds& box = b->mesh->bounds();
        if (!frustum.intersects(box)) {
            ++culled;
            continue;
        }
        opaque.push_back({&b->mesh, b->material.get(), Mat4(1.f), glm::length(box.center - eye), false, b->castShadows});
    }
    for (Terrain* t : RenderRegistry<Terrain>::all()) {
        if (!t->isActiveAndEnabled() || t->resolution() < 2) continue;
        const Node& node = t->node();
        if (!layerVisible(mask, node.layer())) continue;
        ++considered;
        const Mat4& model = node.localToWorldMatrix();
        const Bounds box = transformBounds(t->mesh()->bounds(), model);
        // Trees stand above the surface's box, so they are tested on their own even when the
        // surface is out of view.
        if (!frustum.intersects(box)) ++culled;
        else if (t->material) opaque.push_back({&t->mesh(), t->material.get(), model, glm::length(box.center - eye), false, true});

        // Trees: one batch per prototype, each instance tested against the frustum.
        const std::size_t firstBatch = treeBatches_;
        // Each prototype takes a slot, even one without a mesh or trees, so a tree finds its batch
        // by adding its prototype index to firstBatch. If the first terrain has 3 prototypes,
        // prototype 1 of the second gets slot 3 + 1 = 4.
        for (const TreePrototype& proto : t->treePrototypes) {
            if (treeBatches_ >= trees.size()) trees.emplace_back();
            InstancedDraw& batch = trees[treeBatches_++];
            batch.mesh = &proto.mesh;
            batch.material = proto.material.get();
            batch.instances.clear();
        }
        const Vec3 corner = node.position();
        const Vec3 size = t->size();
        for (const TreeInstance& tree : t->treeInstances()) {
            if (tree.prototypeIndex < 0 || tree.prototypeIndex >= static_cast<int>(t->treePrototypes.size())) continue;
            const TreePrototype& proto = t->treePrototypes[static_cast<std::size_t>(tree.prototypeIndex)];
            if (!proto.mesh || !proto.material) continue;
            ++considered;
            // Tree positions are fractions of the terrain's size: x = 0.25 on a width of 1000 lies
            // 250 from the corner.
            const Vec3 foot = tree.position * size + corner;
            const Bounds& mb = proto.mesh->bounds();
            const float scale = std::max(tree.widthScale, tree.heightScale);
            // Without a given radius, the farthest reach from the mesh's origin is used, which
            // holds for any turn about y. A box from (-1, 0, -1) to (1, 6, 1) gives sqrt(38),
            // about 6.16; a height scale of 1.5 with width 1 makes it 9.25.
            const float radius = (proto.boundingRadius > 0.f ? proto.boundingRadius
                                                             : glm::length(glm::max(glm::abs(mb.min()), glm::abs(mb.max())))) * scale;
            const Vec3 center = foot + Vec3(0.f, mb.center.y * tree.heightScale, 0.f);
            if (!frustum.intersectsSphere(center, radius)) {
                ++culled;
                continue;
            }
            // Vertices are scaled first, then turned, then moved, so a tree grows and turns about
            // its foot.
            Mat4 m = glm::translate(Mat4(1.f), foot);
            m = glm::rotate(m, tree.rotation * math::kDegToRad, Vec3(0.f, 1.f, 0.f));
            m = glm::scale(m, Vec3(tree.widthScale, tree.heightScale, tree.widthScale));
            trees[firstBatch + static_cast<std::size_t>(tree.prototypeIndex)].instances.push_back(m);
        }
    }
}

}  // namespace rc
