/*
 * Each frame sets local x to 0, takes y from the part's local position turned into the attach
 * point's directions, and keeps z.
 */
#include "train/attachPositionZ.h"

#include "platform/core/Node.h"

namespace rc {

void attachPositionZ::onFrame() {
    const Node* a = attachPoint.get();
    if (!a) return;
    tmp = a->inverseTransformDirection(node().localPosition());
    node().setLocalPosition(Vec3(0.f, tmp.y, node().localPosition().z));
}

}  // namespace rc
