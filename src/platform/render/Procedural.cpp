/*
 * Builds meshes by appending shapes to one shared vertex and index list. The shape methods work
 * out corners in local space and send them through vertex(), which applies the current placement
 * and colour, and tri(), which keeps the winding right under mirroring. Placement and colour are
 * builder state, so they must be set before the shape they are meant for. build() computes the
 * bounds, hands the mesh over and resets the builder. The functions in the procedural namespace
 * wrap this sequence for single shapes.
 */
#include "platform/render/Procedural.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace rc {
namespace {
constexpr float kTau = 6.2831853f;
}

MeshBuilder::MeshBuilder() : mesh_(std::make_shared<Mesh>()) {}

MeshBuilder& MeshBuilder::transform(const Mat4& m) {
    transform_ = m;
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), which is still at right angles to the
    // stretched surface direction (2, -1, 0).
    normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
    return *this;
}

MeshBuilder& MeshBuilder::transform(Vec3 position, Quat rotation, Vec3 scale) {
    // Read from right to left: scale first, then rotate, then move, so the position itself is
    // neither scaled nor rotated.
    return transform(glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.f), scale));
}

// Appends to all four vertex arrays together so they stay the same length, and returns the new
// index for tri(). A transformed normal too short to normalise is replaced by straight up.
std::uint32_t MeshBuilder::vertex(Vec3 p, Vec3 n, Vec2 uv) {
    Mesh& m = *mesh_;
    m.vertices.push_back(Vec3(transform_ * Vec4(p, 1.f)));
    const Vec3 wn = normalMatrix_ * n;
    const float len = glm::length(wn);
    m.normals.push_back(len > 1e-12f ? wn / len : Vec3(0.f, 1.f, 0.f));
    m.uv.push_back(uv);
    m.colors.push_back(color_);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void MeshBuilder::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // A mirroring placement turns the winding around; put it back so faces stay front-facing.
    if (glm::determinant(glm::mat3(transform_)) < 0.f) std::swap(b, c);
    mesh_->triangles.insert(mesh_->triangles.end(), {a, b, c});
}

// Adds three vertices of its own, so the flat normal is not shared with neighbouring faces. The
// corners must not lie on one line, since the normal comes from their cross product.
MeshBuilder& MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto i = vertex(a, n, {0.f, 0.f}), j = vertex(b, n, {0.f, 1.f}), k = vertex(c, n, {1.f, 0.f});
    tri(i, j, k);
    return *this;
}

// The normal is taken from a, b and c alone, so d should lie in their plane. The split runs along
// the diagonal from a to c.
MeshBuilder& MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto i = vertex(a, n, {0.f, 0.f}), j = vertex(b, n, {0.f, 1.f}), k = vertex(c, n, {1.f, 1.f}),
               l = vertex(d, n, {1.f, 0.f});
    tri(i, j, k);
    tri(i, k, l);
    return *this;
}

MeshBuilder& MeshBuilder::box(Vec3 size, Vec3 c) {
    const Vec3 h = size * 0.5f;
    // Corners named by sign: x (l/r), y (b/t), z (n = -z near, f = +z far).
    const Vec3 lbn = c + Vec3(-h.x, -h.y, -h.z), rbn = c + Vec3(h.x, -h.y, -h.z);
    const Vec3 ltn = c + Vec3(-h.x, h.y, -h.z), rtn = c + Vec3(h.x, h.y, -h.z);
    const Vec3 lbf = c + Vec3(-h.x, -h.y, h.z), rbf = c + Vec3(h.x, -h.y, h.z);
    const Vec3 ltf = c + Vec3(-h.x, h.y, h.z), rtf = c + Vec3(h.x, h.y, h.z);
    // Each quad clockwise as seen from outside that face.
    quad(lbn, ltn, rtn, rbn);  // -z
    quad(rbf, rtf, ltf, lbf);  // +z
    quad(lbf, ltf, ltn, lbn);  // -x
    quad(rbn, rtn, rtf, rbf);  // +x
    quad(ltn, ltf, rtf, rtn);  // +y
    quad(lbf, lbn, rbn, rbf);  // -y
    return *this;
}

MeshBuilder& MeshBuilder::cylinder(float radius, float height, int segments, bool smooth, bool caps) {
    segments = std::max(3, segments);
    // The modulo makes the last ring point identical to the first, so the side closes without a
    // gap from rounding.
    auto ring = [&](int i) {
        const float a = kTau * static_cast<float>(i % segments) / static_cast<float>(segments);
        return Vec3(std::sin(a), 0.f, std::cos(a));
    };
    for (int i = 0; i < segments; ++i) {
        const Vec3 d0 = ring(i), d1 = ring(i + 1);
        const Vec3 b0 = d0 * radius, b1 = d1 * radius;
        const Vec3 t0 = b0 + Vec3(0.f, height, 0.f), t1 = b1 + Vec3(0.f, height, 0.f);
        // u runs from 0 to 1 around the side. The seam has separate vertices for u = 1 and u = 0,
        // so the texture does not run backwards across the last segment.
        const float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        // Going around by increasing angle turns from +z toward +x: seen from outside that is
        // right to left, so (b1, t1, t0, b0) is clockwise from outside.
        if (smooth) {
            // Each vertex takes the ring direction as its normal, so neighbouring segments agree
            // at their common edge and shade smoothly even though the vertices are duplicated.
            const auto a = vertex(b1, d1, {u1, 0.f}), b = vertex(t1, d1, {u1, 1.f});
            const auto c = vertex(t0, d0, {u0, 1.f}), d = vertex(b0, d0, {u0, 0.f});
            tri(a, b, c);
            tri(a, c, d);
        } else {
            quad(b1, t1, t0, b0);
        }
    }
    // Caps get vertices of their own because their normals point along the axis, not outwards like
    // those of the side.
    if (caps) {
        const Vec3 top(0.f, height, 0.f), bottom(0.f);
        const Vec3 up(0.f, 1.f, 0.f);
        const auto ct = vertex(top, up, {0.5f, 0.5f}), cb = vertex(bottom, -up, {0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            const Vec3 d0 = ring(i), d1 = ring(i + 1);
            const Vec2 uv0 = Vec2(d0.x, d0.z) * 0.5f + 0.5f, uv1 = Vec2(d1.x, d1.z) * 0.5f + 0.5f;
            tri(ct, vertex(top + d0 * radius, up, uv0), vertex(top + d1 * radius, up, uv1));
            // The rim order is reversed compared with the top, because this face is seen from
            // below.
            tri(cb, vertex(d1 * radius, -up, uv1), vertex(d0 * radius, -up, uv0));
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const Vec3 apex(0.f, height, 0.f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / segments, a1 = kTau * static_cast<float>(i + 1) / segments;
        const Vec3 b0(std::sin(a0) * radius, 0.f, std::cos(a0) * radius);
        const Vec3 b1(std::sin(a1) * radius, 0.f, std::cos(a1) * radius);
        // Every side goes through triangle(), so the cone is always faceted.
        triangle(b1, apex, b0);
        triangle(Vec3(0.f), b1, b0);  // base, facing down
    }
    return *this;
}

MeshBuilder& MeshBuilder::plane(float width, float depth, int cellsX, int cellsZ) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    const Vec3 up(0.f, 1.f, 0.f);
    // The builder may already hold other shapes, so the grid's indices count from here.
    const auto first = static_cast<std::uint32_t>(mesh_->vertices.size());
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            const float u = static_cast<float>(x) / cellsX, v = static_cast<float>(z) / cellsZ;
            vertex(Vec3((u - 0.5f) * width, 0.f, (v - 0.5f) * depth), up, {u, v});
        }
    // One more vertex than cells per row. With 2 x 1 cells a row is 3, and the first cell uses
    // first, first + 3, first + 4 and first + 1.
    const auto row = static_cast<std::uint32_t>(cellsX + 1);
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            const std::uint32_t i = first + static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Seen from above: (x,z) -> (x,z+1) -> (x+1,z+1) is clockwise.
            tri(i, i + row, i + row + 1);
            tri(i, i + row + 1, i + 1);
        }
    return *this;
}

// First computes a frame, stretch and running length for each path point, then sweeps each profile
// edge along the path, then closes the ends. Consecutive path points must differ, because their
// differences are normalised. With fewer than two profile or path points nothing is added.
MeshBuilder& MeshBuilder::extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closedProfile,
                                  bool caps, Vec3 up) {
    if (profile.size() < 2 || path.size() < 2) return *this;
    const std::size_t n = path.size();
    // A frame (right, up) per path point; corners use the mean tangent and stretch the section by
    // 1 / cos(half the turn) across the corner so straight runs keep their width.
    std::vector<Vec3> rights(n), ups(n);
    std::vector<float> stretch(n, 1.f), distance(n, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 in = i > 0 ? glm::normalize(path[i] - path[i - 1]) : Vec3(0.f);
        const Vec3 out = i + 1 < n ? glm::normalize(path[i + 1] - path[i]) : Vec3(0.f);
        // At the two ends one of the directions is zero, so the tangent is simply that of the only
        // segment there.
        Vec3 t = in + out;
        // A path that doubles straight back makes the two directions cancel; the outgoing one is
        // used then.
        if (glm::length(t) < 1e-6f) t = i + 1 < n ? out : in;
        t = glm::normalize(t);
        Vec3 r = glm::cross(up, t);
        // A path running along `up` gives no sideways direction, so the x axis stands in for it.
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1.f, 0.f, 0.f), t);
        rights[i] = glm::normalize(r);
        ups[i] = glm::cross(t, rights[i]);
        // The dot product is the cosine of half the turn: a 90 degree corner gives 0.707 and a
        // stretch of about 1.41. The floor of 0.25 limits very sharp corners to a stretch of 4.
        if (i > 0 && i + 1 < n) stretch[i] = 1.f / std::max(0.25f, glm::dot(in, t));
        if (i > 0) distance[i] = distance[i - 1] + glm::length(path[i] - path[i - 1]);
    }
    auto at = [&](std::size_t i, Vec2 p) {
        // Only the sideways offset is stretched: corners turn about the up axis of the section.
        return path[i] + rights[i] * (p.x * stretch[i]) + ups[i] * p.y;
    };
    // An open profile has no edge from its last point back to its first: four points give 3 edges
    // open and 4 closed.
    const std::size_t edges = closedProfile ? profile.size() : profile.size() - 1;
    for (std::size_t e = 0; e < edges; ++e) {
        const Vec2 p0 = profile[e], p1 = profile[(e + 1) % profile.size()];
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // Section i to i + 1; the edge p0 -> p1 runs clockwise seen looking along the path.
            const Vec3 a = at(i, p0), b = at(i + 1, p0), c = at(i + 1, p1), d = at(i, p1);
            const Vec3 nrm = glm::cross(b - a, d - a);
            // Edges without length, such as a repeated profile point, have no usable normal and
            // are skipped.
            if (glm::length(nrm) < 1e-12f) continue;
            const Vec3 nn = glm::normalize(nrm);
            const float v0 = distance[i], v1 = distance[i + 1];
            // u advances equally per profile edge whatever its length, while v is the distance
            // travelled along the path.
            const float u0 = static_cast<float>(e) / edges, u1 = static_cast<float>(e + 1) / edges;
            const auto ia = vertex(a, nn, {u0, v0}), ib = vertex(b, nn, {u0, v1});
            const auto ic = vertex(c, nn, {u1, v1}), id = vertex(d, nn, {u1, v0});
            tri(ia, ib, ic);
            tri(ia, ic, id);
        }
    }
    if (caps && closedProfile && profile.size() >= 3) {
        for (std::size_t end : {std::size_t{0}, n - 1}) {
            // The cross product of the unit right and up vectors gives back the tangent computed
            // above.
            const Vec3 t = glm::cross(rights[end], ups[end]);  // along the path
            const Vec3 outward = end == 0 ? -t : t;
            // The cap is a fan around the mean of the profile points, so that point has to see the
            // whole outline for the triangles not to overlap.
            Vec3 center(0.f);
            for (const Vec2& p : profile) center += at(end, p);
            center /= static_cast<float>(profile.size());
            const auto ci = vertex(center, outward, {0.5f, 0.5f});
            for (std::size_t k = 0; k < profile.size(); ++k) {
                const auto i0 = vertex(at(end, profile[k]), outward, profile[k]);
                const auto i1 = vertex(at(end, profile[(k + 1) % profile.size()]), outward, profile[(k + 1) % profile.size()]);
                // The profile runs clockwise seen along the path: so from outside the start cap,
                // and the other way round from outside the end cap.
                if (end == 0) tri(ci, i0, i1);
                else tri(ci, i1, i0);
            }
        }
    }
    return *this;
}

// The new mesh replaces the returned one inside the builder, so shapes added later cannot alter
// what the caller received. Colour and placement go back to white and identity.
MeshPtr MeshBuilder::build() {
    MeshPtr out = mesh_;
    out->recalculateBounds();
    out->markChanged();
    mesh_ = std::make_shared<Mesh>();
    transform_ = Mat4(1.f);
    normalMatrix_ = glm::mat3(1.f);
    color_ = Vec4(1.f);
    return out;
}

namespace procedural {
MeshPtr box(Vec3 size, Vec4 color) { return MeshBuilder().color(color).box(size).build(); }
MeshPtr cylinder(float radius, float height, int segments, Vec4 color, bool smooth) {
    return MeshBuilder().color(color).cylinder(radius, height, segments, smooth).build();
}
MeshPtr plane(float width, float depth, int cellsX, int cellsZ, Vec4 color) {
    return MeshBuilder().color(color).plane(width, depth, cellsX, cellsZ).build();
}
// closedProfile is passed twice: a closed profile also gets end caps, an open one gets none.
MeshPtr extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closedProfile, Vec4 color) {
    return MeshBuilder().color(color).extrude(profile, path, closedProfile, closedProfile).build();
}
}  // namespace procedural

}  // namespace rc
