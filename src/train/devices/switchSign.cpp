#include "train/devices/switchSign.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {

void switchSign::onStart() { speed = 0.1f; }

void switchSign::setSign(int pos) {
    lTime = 0.f;
    Node* marker = (pos != 0 ? go1 : go0).get();
    to = marker ? marker->rotation() : node().rotation();
    move = true;
}

void switchSign::onFrame() {
    if (!move) return;
    const Quat current = node().rotation();
    const Quat next = math::slerp(current, to, std::min(lTime * speed, 1.f));
    node().setRotation(next);
    lTime += static_cast<float>(Time::deltaTime());
    // q and -q are the same orientation, so the sign of the dot product does not matter.
    if (std::fabs(glm::dot(next, to)) > 0.999999f) move = false;
}

}  // namespace rc
