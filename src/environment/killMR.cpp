/*
 * Destroys just the mesh renderer component at start; the node itself stays.
 */
#include "environment/killMR.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

void killMR::onStart() {
    if (MeshRenderer* renderer = node().getComponent<MeshRenderer>()) destroy(renderer);
}

}  // namespace rc
