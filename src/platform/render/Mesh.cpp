#include "platform/render/Mesh.h"

#include <algorithm>

namespace rc {

void Bounds::encapsulate(Vec3 p) {
    const Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.f));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Front faces are wound clockwise as seen from the front (x right, y up, z away from the
        // viewer); (b - a) x (c - a) then points toward the viewer.
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3(0.f, 1.f, 0.f);
    }
    markChanged();
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds_ = {};
    markChanged();
}

}  // namespace rc

#include "platform/render/RenderSettings.h"

namespace rc {
RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}
}  // namespace rc
