#pragma once
// Procedural meshes for content: boxes, cylinders, cones, extrusions along a polyline, planes. A
// MeshBuilder appends shapes, each with the current colour (per vertex) and placement, so one mesh
// can hold a whole low-poly object (a tree, a wagon body) and draw in one call.
//
// Faces are wound clockwise as seen from outside (Mesh's convention) with outward normals. Shapes
// have hard edges (vertices are not shared across a crease) unless asked to be smooth.
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace rc {

class MeshBuilder {
public:
    MeshBuilder();

    MeshBuilder& color(Vec4 c) { color_ = c; return *this; }
    // Placement of the shapes added after this call (default: identity).
    MeshBuilder& transform(const Mat4& m);
    MeshBuilder& transform(Vec3 position, Quat rotation = Quat(1.f, 0.f, 0.f, 0.f), Vec3 scale = Vec3(1.f));

    // A box of `size` centred on `center`: 6 faces, 24 vertices, 12 triangles.
    MeshBuilder& box(Vec3 size, Vec3 center = Vec3(0.f));
    // An upright cylinder standing on y = 0 with `segments` sides (at least 3): side quads plus
    // optional caps. Smooth sides share normals around the ring; flat sides give a faceted look.
    MeshBuilder& cylinder(float radius, float height, int segments, bool smooth = true, bool caps = true);
    // An upright cone (a pyramid with `segments` sides) standing on y = 0, with a base.
    MeshBuilder& cone(float radius, float height, int segments);
    // A horizontal plane at y = 0 centred on the origin, `cellsX` by `cellsZ` cells, facing up.
    MeshBuilder& plane(float width, float depth, int cellsX = 1, int cellsZ = 1);
    // Sweeps a cross-section along a polyline. The profile is 2D in the section's plane (x to the
    // path's right, y up) and listed clockwise as seen looking along the path, so normals face out;
    // `closedProfile` joins its last point to its first (a tube) and adds end caps when `caps`.
    // Corners of the path are mitred so the section keeps its width. `up` orients the section.
    MeshBuilder& extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closedProfile,
                         bool caps = false, Vec3 up = Vec3(0.f, 1.f, 0.f));
    // One triangle or quad in the current placement (clockwise seen from the front), flat normal.
    MeshBuilder& triangle(Vec3 a, Vec3 b, Vec3 c);
    MeshBuilder& quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);

    std::size_t vertexCount() const { return mesh_->vertices.size(); }
    // Finishes the mesh (bounds computed); the builder starts empty again.
    MeshPtr build();

private:
    std::uint32_t vertex(Vec3 localPosition, Vec3 localNormal, Vec2 uv);
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    MeshPtr mesh_;
    Vec4 color_{1.f};
    Mat4 transform_{1.f};
    glm::mat3 normalMatrix_{1.f};
};

namespace procedural {
MeshPtr box(Vec3 size, Vec4 color = Vec4(1.f));
MeshPtr cylinder(float radius, float height, int segments, Vec4 color = Vec4(1.f), bool smooth = true);
MeshPtr plane(float width, float depth, int cellsX = 1, int cellsZ = 1, Vec4 color = Vec4(1.f));
MeshPtr extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closedProfile,
                Vec4 color = Vec4(1.f));
}  // namespace procedural

}  // namespace rc
