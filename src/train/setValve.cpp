/*
 * Records the local height gap to `ap` at creation and restores it each frame, leaving the node's
 * current x and z alone.
 */
#include "train/setValve.h"

#include "platform/core/Node.h"

namespace rc {

void setValve::onCreate() {
    startLocal_ = node().localPosition();
    if (const Node* a = ap.get()) heightOffset_ = startLocal_.y - a->localPosition().y;
}

void setValve::onFrame() {
    const Node* a = ap.get();
    if (!a) return;
    const Vec3 p = node().localPosition();
    node().setLocalPosition(Vec3(p.x, a->localPosition().y + heightOffset_, p.z));
}

}  // namespace rc
