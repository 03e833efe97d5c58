/*
 * Turns a grid of heights into a coloured triangle mesh and answers height and normal queries from
 * the same grid. setHeights() stores the samples and rebuilds the mesh at once; queries map a
 * world point to a cell and triangle without touching the mesh. Both sides rely on the same
 * diagonal, so a change to the split must be made in rebuildMesh(), sampleHeight() and
 * sampleNormal() together. Replacing the trees doesn't rebuild the surface.
 */
#include "platform/render/Terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"

namespace rc {

Terrain::Terrain() : mesh_(std::make_shared<Mesh>()) {
    material = Material::create("Terrain");
    material->flatShading = true;
}

void Terrain::setHeights(int resolution, Vec3 size, std::vector<float> heights01) {
    resolution_ = std::max(2, resolution);
    // The tiny minimum keeps later divisions by size_ from dividing by zero.
    size_ = glm::max(size, Vec3(1e-3f));
    heights_ = std::move(heights01);
    // A short list is padded with height 0 and a long one cut, so height01() can index any clamped
    // sample.
    heights_.resize(static_cast<std::size_t>(resolution_) * resolution_, 0.f);
    for (float& h : heights_) h = std::clamp(h, 0.f, 1.f);
    rebuildMesh();
}

float Terrain::height01(int x, int z) const {
    if (resolution_ == 0) return 0.f;
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(z) * resolution_ + x];
}

Vec3 Terrain::localVertex(int x, int z) const {
    const float cell = 1.f / static_cast<float>(resolution_ - 1);
    return {x * cell * size_.x, height01(x, z) * size_.y, z * cell * size_.z};
}

// Each cell is split along its diagonal from (x, z) to (x+1, z+1); the mesh and the sampling agree.
float Terrain::sampleHeight(Vec3 world) const {
    const Vec3 corner = node().position();
    if (resolution_ < 2) return corner.y;
    const float cells = static_cast<float>(resolution_ - 1);
    const float gx = std::clamp((world.x - corner.x) / size_.x, 0.f, 1.f) * cells;
    const float gz = std::clamp((world.z - corner.z) / size_.z, 0.f, 1.f) * cells;
    // At the far edge gx equals the cell count, one past the last cell. With 5 samples per side,
    // gx = 4 becomes cell 3 with fx = 1, which reads the edge sample.
    const int x = std::min(static_cast<int>(gx), resolution_ - 2);
    const int z = std::min(static_cast<int>(gz), resolution_ - 2);
    const float fx = gx - x, fz = gz - z;
    const float h00 = height01(x, z), h10 = height01(x + 1, z), h01 = height01(x, z + 1), h11 = height01(x + 1, z + 1);
    // Starts at h00 and adds the rise along the triangle's two axis-parallel edges. With h00 = 0,
    // h10 = 0.2, h11 = 0.6, fx = 0.75 and fz = 0.25 this gives 0.15 + 0.1 = 0.25. On the diagonal
    // both formulas agree, so the surface has no step there.
    const float h = fx >= fz ? h00 + (h10 - h00) * fx + (h11 - h10) * fz   // lower-right triangle
                             : h00 + (h01 - h00) * fz + (h11 - h01) * fx;  // upper-left triangle
    return corner.y + h * size_.y;
}

Vec3 Terrain::sampleNormal(Vec3 world) const {
    const Vec3 corner = node().position();
    if (resolution_ < 2) return {0.f, 1.f, 0.f};
    const float cells = static_cast<float>(resolution_ - 1);
    const float gx = std::clamp((world.x - corner.x) / size_.x, 0.f, 1.f) * cells;
    const float gz = std::clamp((world.z - corner.z) / size_.z, 0.f, 1.f) * cells;
    const int x = std::min(static_cast<int>(gx), resolution_ - 2);
    const int z = std::min(static_cast<int>(gz), resolution_ - 2);
    const Vec3 a = localVertex(x, z), c = localVertex(x + 1, z + 1);
    const Vec3 b = (gx - x) >= (gz - z) ? localVertex(x + 1, z) : localVertex(x, z + 1);
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // For the lower-right triangle this corner order gives a downward cross product, so it is
    // flipped.
    return n.y < 0 ? -n : n;
}

void Terrain::setTreeInstances(std::vector<TreeInstance> trees) {
    trees_ = std::move(trees);
    // The new number lets callers notice a replaced list without comparing its contents.
    ++treeVersion_;
}

Vec3 Terrain::treeWorldPosition(const TreeInstance& t) const { return t.position * size_ + node().position(); }

Vec3 Terrain::normalizedPosition(Vec3 world) const { return (world - node().position()) / size_; }

void Terrain::rebuildMesh() {
    Mesh& m = *mesh_;
    m.clear();
    const int cells = resolution_ - 1;
    const std::size_t quads = static_cast<std::size_t>(cells) * cells;
    // Six vertices per cell, none shared, because each triangle carries its own normal and colour.
    m.vertices.reserve(quads * 6);
    m.normals.reserve(quads * 6);
    m.colors.reserve(quads * 6);
    m.uv.reserve(quads * 6);
    m.triangles.reserve(quads * 6);
    const float cosRock = std::cos(rockSlope * math::kDegToRad);
    auto addTriangle = [&](Vec3 a, Vec3 b, Vec3 c, float shade) {
        // Clockwise seen from above: the face normal (b - a) x (c - a) points up.
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // Mean height as a fraction of the terrain's, then scaled and jittered: a mean of 0.5 with
        // shade 0.4 gives 0.8 - 0.1 + 0.1 = 0.8, mostly dry grass.
        const float dryness = std::clamp((a.y + b.y + c.y) / (3.f * size_.y) * 1.6f - 0.1f + 0.25f * shade, 0.f, 1.f);
        Vec4 color = grassColor + (dryGrassColor - grassColor) * dryness;
        // n.y is the cosine of the slope, so a smaller value means steeper. The threshold and
        // colours are baked into the vertices, so editing them shows only after another
        // setHeights().
        if (n.y < cosRock) color = rockColor;
        // A small per-triangle variation keeps wide flats from looking like plastic.
        color = Vec4(Vec3(color) * (0.96f + 0.08f * shade), 1.f);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vec3& v : {a, b, c}) {
            m.vertices.push_back(v);
            m.normals.push_back(n);
            m.colors.push_back(color);
            m.uv.push_back(Vec2(v.x / size_.x, v.z / size_.z));
        }
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
    };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const Vec3 v00 = localVertex(x, z), v10 = localVertex(x + 1, z);
            const Vec3 v01 = localVertex(x, z + 1), v11 = localVertex(x + 1, z + 1);
            // Cheap hash per cell for the colour variation.
            const std::uint32_t hsh = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(z) * 19349663u);
            // Eight bits of the hash mapped to 0..1. It depends only on the cell, so a rebuild
            // keeps the same pattern.
            const float shade = static_cast<float>((hsh >> 4) & 255u) / 255.f;
            addTriangle(v00, v11, v10, shade);         // lower-right: (x,z) (x+1,z+1) (x+1,z)
            addTriangle(v00, v01, v11, 1.f - shade);   // upper-left:  (x,z) (x,z+1) (x+1,z+1)
        }
    m.recalculateBounds();
    // The same Mesh object is refilled in place, so its address alone wouldn't reveal the change.
    m.markChanged();
}

}  // namespace rc
