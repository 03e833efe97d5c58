/*
 * Moves a door between an open and a closed pose. `open` and `close` only set the goal and raise
 * `move`; `onFrame` does the travelling and lowers it on arrival. `isOpen` flips at the command,
 * so it can be true while the door is still moving. A command given midway carries on from the
 * current place.
 */
#include "train/trainDoorPart.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {

void trainDoorPart::open() {
    moveTo(posOpen.get());
    isOpen = true;
    move = true;
}

void trainDoorPart::close() {
    moveTo(posClosed.get());
    isOpen = false;
    move = true;
}

// A hinged door fixes its goal rotation now, while a sliding one keeps the pose node and reads it
// anew each frame.
void trainDoorPart::moveTo(Node* pose) {
    if (type == kHinged) {
        lTime = 0.f;
        if (pose) rTo = localRotationOf(*pose);
    } else if (type == kSliding) {
        pTo = pose;
    }
}

// The pose may hang under another parent, so its world position is converted into the space of the
// door's own parent.
Vec3 trainDoorPart::localPositionOf(const Node& pose) const {
    const Node* d = door.get();
    const Node* parent = d ? d->parent() : nullptr;
    return parent ? parent->inverseTransformPoint(pose.position()) : pose.position();
}

Quat trainDoorPart::localRotationOf(const Node& pose) const {
    const Node* d = door.get();
    const Node* parent = d ? d->parent() : nullptr;
    return parent ? glm::normalize(glm::inverse(parent->rotation()) * pose.rotation()) : pose.rotation();
}

void trainDoorPart::onFrame() {
    if (!move) return;
    Node* d = door.get();
    if (!d) return;
    const float dt = static_cast<float>(Time::deltaTime());
    if (type == kSliding) {
        const Node* to = pTo.get();
        if (!to) return;
        const Vec3 goal = localPositionOf(*to);
        const Vec3 now = d->localPosition();
        if (glm::length(goal - now) <= kArrived) {
            d->setLocalPosition(goal);
            move = false;
            return;
        }
        d->setLocalPosition(math::moveTowards(now, goal, speed * dt));
        if (glm::length(goal - d->localPosition()) <= kArrived) {
            d->setLocalPosition(goal);
            move = false;
        }
    } else if (type == kHinged) {
        // The blend starts from the current rotation, so successive frames compound. The weight is
        // 0 on the first frame and, at speed 2, reaches its cap of 1 after 0.5 s.
        d->setLocalRotation(math::nlerp(d->localRotation(), rTo, std::min(lTime * speed, 1.f)));
        lTime += dt;
        // q and -q are the same orientation, so the sign of the dot product does not matter.
        if (std::fabs(glm::dot(d->localRotation(), rTo)) > kAligned) move = false;
    }
}

}  // namespace rc
