#pragma once
// Mesh: CPU-side geometry shared by rendering and mesh colliders. The renderer uploads it on
// demand (it watches `version`); physics builds triangle shapes from it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace rc {

struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f};  // half sizes
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    void encapsulate(Vec3 p);
};

class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<Vec4> colors;              // optional per-vertex colour
    std::vector<std::uint32_t> triangles;  // three indices per triangle

    // Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void clear();
    // Bump after editing the arrays so the renderer and colliders see the change.
    void markChanged() { ++version_; }
    std::uint64_t version() const { return version_; }
    std::size_t triangleCount() const { return triangles.size() / 3; }

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace rc
