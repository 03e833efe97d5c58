/*
 * Turns a visible wheel by its collider's rpm each physics step and places it along the
 * suspension.
 */
#include "train/wheelAnim.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/WheelCollider.h"

namespace rc {

void wheelAnim::onStart() {
    if (sw) node().setLocalPosition(node().localPosition() - Vec3(0.f, kDrop, 0.f));
    if (customRotVal == 0.f) customRotVal = kDegreesPerRpmSecond;
}

void wheelAnim::onPhysicsStep() {
    const WheelCollider* wc = CCollider.get();
    if (!wc) return;
    // At 100 rpm and a 0.02 s step, the default factor turns the wheel 12 degrees.
    node().rotate(Vec3(customRotVal * wc->rpm() * static_cast<float>(Time::fixedDeltaTime()), 0.f, 0.f));
    if (!sw) {
        const Node& at = wc->node();
        const Vec3 centre = at.transformPoint(wc->center);
        node().setPosition(centre - at.up() * (wc->suspensionDistance - kDrop));
    }
}

}  // namespace rc
