#pragma once
// Mesh collision shapes built ahead of need, off the main thread.
//
// The collision shape of a triangle mesh (its bounding volume tree) is costly to build: a generated
// track piece's colliders cost several milliseconds. Code that knows a mesh is about to become a
// MeshCollider's mesh starts the build here, and the physics world takes the finished shape when it
// first needs the collider (its next step or query), waiting for the build there if it is still
// running. The shape is exactly the one the world would have built itself, so nothing the world
// does depends on how far a build has come or on the machine's load.
//
// A build belongs to one version of one mesh at one scale (the product of the collider node's scale
// and its ancestors'). A mesh edited after its build was started (a new version) is built again
// by the world as usual; a build nobody takes is dropped once its mesh is gone.
#include <cstddef>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace rc {

class MeshShapePrebuild {
public:
    // Starts building the collision shape of the mesh as it is now. The mesh's arrays are copied,
    // so the caller may go on with it; an empty mesh, or one already being built at this version
    // and scale, starts nothing. Main thread only.
    static void start(const MeshPtr& mesh, Vec3 scale = Vec3(1.f));
    // Builds started and not yet taken by the world (for tests and benchmarks).
    static std::size_t waiting();
};

}  // namespace rc
