/*
 * Pans a focus node over the ground and keeps the camera orbiting it. Each frame the stick or keys
 * shift `targetPosition`, the focus node is brought to it, and touches change the distance and the
 * two orbit angles. After the frame the camera eases to the place those values describe. The
 * angles are turns away from the direction saved in `offset` at start.
 */
#include "camera/TBCamera.h"

#include <algorithm>

#include "camera/UIJoystick.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace rc {

namespace {
Vec3 flatNormalized(Vec3 v) {
    v.y = 0.f;
    const float length = glm::length(v);
    return length < 0.00001f ? Vec3(0.f) : v / length;
}

bool freeTouch(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && !t.consumedByUi;
}
}  // namespace

void TBCamera::onStart() {
    if (Node* focus = target.get()) offset = node().position() - focus->position();
    distance = 25;
}

void TBCamera::onFrame() {
    const float dt = static_cast<float>(Time::deltaTime());

    // Pan. The move keys stand in for the joystick on a desktop.
    Vec2 direction = joystick ? joystick->inputDirection : Vec2(0.f);
    if (direction == Vec2(0.f)) direction = Vec2(Input::axis("cmX"), Input::axis("cmZ"));
    if (direction != Vec2(0.f)) {
        const Camera* main = Camera::main();
        const Node& view = main ? main->node() : node();
        const Vec3 f = flatNormalized(view.forward());
        const Vec3 r = view.right();
        // Normalising discards how far the stick is pushed: half a push pans as fast as a full
        // one.
        const Vec3 m = flatNormalized(f * direction.y + r * direction.x);
        targetPosition += m * dt * kPanSpeed;
        RaycastHit hit;
        // The ground is sought from 100 m above to 100 m below; with no hit the old height stays.
        if (Physics::linecast(targetPosition + Vec3(0.f, 100.f, 0.f), targetPosition - Vec3(0.f, 100.f, 0.f), &hit, lm_default))
            targetPosition = hit.point;
    }

    // The focus point follows; a far jump arrives at once.
    if (Node* focus = target.get()) {
        const Vec3 at = focus->position();
        const float d = math::distance(at, targetPosition);
        // Stops one metre short, on the side it came from, and leaves that metre to later frames.
        if (d > kJumpDistance) focus->setPosition(targetPosition + (at - targetPosition) / d);
        else if (d > 1.f) focus->setPosition(math::moveTowards(at, targetPosition, kPanSpeed * dt));
        else focus->setPosition(targetPosition);
    }
    targetPosition.x = std::clamp(targetPosition.x, -kWorldLimit, kWorldLimit);
    targetPosition.z = std::clamp(targetPosition.z, -kWorldLimit, kWorldLimit);

    // Orbit and zoom. The mouse wheel zooms like a pinch.
    distance = std::clamp(distance - Input::mousePinch() / 10.f, 25.f, 200.f);
    const std::vector<Touch>& touches = Input::touches();
    if (touches.size() == 2 && !touches[0].consumedByUi && !touches[1].consumedByUi) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        // Fingers going from 300 to 200 pixels apart add 100 / 10 = 10 metres; returning
        // afterwards keeps a pinch from also turning the view.
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        distance = std::clamp(distance + (before - now) / 10.f, 25.f, 200.f);
        return;
    }
    for (const Touch& t : touches) {
        if (!freeTouch(t)) continue;
        xRotation += t.deltaPosition.x / 5.f;
        yRotation = std::clamp(yRotation + t.deltaPosition.y / 3.f, minVerticalAngle, maxVerticalAngle);
        break;
    }
}

void TBCamera::onAfterFrame() {
    const Node* focus = target.get();
    if (!focus) return;
    const float length = glm::length(offset);
    // Only the direction of `offset` counts, its length being replaced by `distance`.
    const Vec3 unit = length > 0.f ? offset / length : Vec3(0.f, 0.f, -1.f);
    const Vec3 wanted = focus->position() + math::rotate(math::euler(yRotation, xRotation, 0.f), unit) * distance;
    // At the default rate a 0.02 s frame closes 5 x 0.02 = 0.1 of the gap; the clamp keeps a long
    // frame from overshooting.
    const float t = std::clamp(smoothSpeed * static_cast<float>(Time::deltaTime()), 0.f, 1.f);
    node().setPosition(glm::mix(node().position(), wanted, t));
    node().lookAt(focus->position());
}

}  // namespace rc
