/*
 * Scales the turn by the frame time, so the speed is independent of frame rate.
 */
#include "environment/rotate.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {

void rotate::onFrame() {
    node().rotate(Vec3(0.f, kDegreesPerSecond * static_cast<float>(Time::deltaTime()), 0.f), Space::Self);
}

}  // namespace rc
