#pragma once
// Triangle-mesh collision shapes for the world, and the off-thread builds behind
// MeshShapePrebuild. Internal to rc_physics.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace rc::physics_detail {

struct TriangleShape {
    std::unique_ptr<btTriangleMesh> data;  // the triangles the shape refers to
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// The shape of these triangles with every vertex scaled; degenerate triangles and indices past the
// vertices are left out. Empty when no triangle is left. Safe on any thread.
TriangleShape buildTriangleShape(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles, Vec3 scale);

// The shape of the mesh at its current version and this scale: the prebuilt one (waiting for its
// build to finish) when there is one, otherwise built now. Main thread only.
TriangleShape takeTriangleShape(const MeshPtr& mesh, Vec3 scale);

}  // namespace rc::physics_detail
