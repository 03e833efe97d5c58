/*
 * Moves the mesh's local bounds into world space with the node's matrix.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Node.h"
#include "platform/render/Frustum.h"

namespace rc {

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return transformBounds(mesh->bounds(), node().localToWorldMatrix());
}

}  // namespace rc
