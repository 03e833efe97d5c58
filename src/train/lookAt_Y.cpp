/*
 * Re-aims the node each frame, feeding its current up back in.
 */
#include "train/lookAt_Y.h"

#include "platform/core/Node.h"

namespace rc {

void lookAt_Y::onFrame() {
    if (const Node* p = lookAtPoint.get()) node().lookAt(p->position(), node().up());
}

}  // namespace rc
