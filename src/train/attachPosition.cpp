/*
 * Copies the attach point's position each frame and leaves rotation alone.
 */
#include "train/attachPosition.h"

#include "platform/core/Node.h"

namespace rc {

void attachPosition::onFrame() {
    if (const Node* a = attachPoint.get()) node().setPosition(a->position());
}

}  // namespace rc
