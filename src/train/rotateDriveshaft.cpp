/*
 * Turns the node by rpm times frame time times the factor: 60 rpm over 0.02 s gives 4.8.
 */
#include "train/rotateDriveshaft.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/WheelCollider.h"

namespace rc {

void rotateDriveshaft::onFrame() {
    if (const WheelCollider* w = wc.get())
        node().rotate(Vec3(0.f, 0.f, w->rpm() * static_cast<float>(Time::deltaTime()) * kDegreesPerRpmSecond));
}

}  // namespace rc
