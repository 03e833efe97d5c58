/*
 * Re-aims the node each frame; without a target its rotation stays.
 */
#include "train/lookAt.h"

#include "platform/core/Node.h"

namespace rc {

void lookAt::onFrame() {
    if (const Node* p = lookAtPoint.get()) node().lookAt(p->position());
}

}  // namespace rc
