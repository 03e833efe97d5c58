#pragma once
// MeshHolder: the mesh a node carries, whether or not it is drawn. The merged track meshes hold
// their geometry here; a MeshRenderer on the same node draws the same MeshPtr, and the piece's
// mesh collider is built from it (or from its solid part, when the drawn mesh has parts that
// nothing collides with). The rail guide carries one without any renderer.
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace rc {

class MeshHolder : public Component {
public:
    MeshHolder() = default;
    explicit MeshHolder(MeshPtr m) : mesh(std::move(m)) {}

    MeshPtr mesh;
    MeshPtr solidMesh;  // the surfaces a collider needs, when they are less than `mesh`; may be null

    const MeshPtr& collisionMesh() const { return solidMesh ? solidMesh : mesh; }
};

}  // namespace rc
