/*
 * Orbits a camera round a focus node that the player pans over the ground. onFrame turns input
 * into state: the joystick or keys move `targetPosition`, the focus node follows it, and touches
 * or the wheel change the distance and the two angles. onAfterFrame then derives the camera's
 * place from the focus, the angles and the distance, eases towards it, lifts it clear of the
 * ground and aims it at the focus. Pitch changes pass through limitPitch, which keeps the real
 * elevation of the view in its band.
 */
#include "camera/TBCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/UIJoystick.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace rc {

namespace {
// A vector that is vertical or nearly so comes back as zero instead of being divided by almost
// nothing.
Vec3 flatNormalized(Vec3 v) {
    v.y = 0.f;
    const float length = glm::length(v);
    return length < 0.00001f ? Vec3(0.f) : v / length;
}

// How far an elevation lies outside the band, degrees (0 inside).
float outOfBand(float elevation) {
    if (elevation < TBCamera::kMinElevation) return TBCamera::kMinElevation - elevation;
    if (elevation > TBCamera::kMaxElevation) return elevation - TBCamera::kMaxElevation;
    return 0.f;
}

// A vertical drag of 30 asks for 10 degrees, which makes 40 probes.
constexpr float kPitchStep = 0.25f;  // degrees per probe along a turn

bool freeTouch(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && !t.consumedByUi;
}
}  // namespace

void TBCamera::onStart() {
    // Only the direction of this offset is used later, through orbitUnit; its length is replaced
    // by `distance`.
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
        // Normalizing the sum gives diagonals, and a joystick pushed halfway, the same speed as a
        // full push straight ahead.
        const Vec3 m = flatNormalized(f * direction.y + r * direction.x);
        targetPosition += m * dt * kPanSpeed;
        RaycastHit hit;
        // Casts from 100 above to 100 below, so the point follows slopes; with no hit it keeps its
        // height.
        if (Physics::linecast(targetPosition + Vec3(0.f, 100.f, 0.f), targetPosition - Vec3(0.f, 100.f, 0.f), &hit, lm_default))
            targetPosition = hit.point;
    }

    // The focus point follows; a far jump arrives at once.
    if (Node* focus = target.get()) {
        const Vec3 at = focus->position();
        const float d = math::distance(at, targetPosition);
        // Lands one unit short of the target, on the side it came from; the last branch closes
        // such a small gap by setting the position outright.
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
        // The finger gap a frame ago, rebuilt from the deltas. Spreading from 200 to 300 gives
        // (200 - 300) / 10, so the distance drops by 10.
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        distance = std::clamp(distance + (before - now) / 10.f, 25.f, 200.f);
        // A pinch must not also turn the view, so the orbit below is skipped.
        return;
    }
    for (const Touch& t : touches) {
        if (!freeTouch(t)) continue;
        xRotation += t.deltaPosition.x / 5.f;
        // The fixed angle limits apply first, then limitPitch stops the turn where the elevation
        // band ends.
        const float wanted = std::clamp(yRotation + t.deltaPosition.y / 3.f, minVerticalAngle, maxVerticalAngle);
        yRotation = limitPitch(yRotation, wanted);
        break;
    }
}

Vec3 TBCamera::orbitUnit() const {
    const float length = glm::length(offset);
    // With no offset, as when there is no target, the camera starts from straight behind instead
    // of dividing by zero.
    return length > 0.f ? offset / length : Vec3(0.f, 0.f, -1.f);
}

float TBCamera::elevationAt(float pitch) const {
    // The yaw turns about the vertical last, so it leaves the elevation alone.
    const Vec3 d = math::rotate(math::euler(pitch, 0.f, 0.f), orbitUnit());
    // Rounding can push a unit vector's y just past 1, where asin gives NaN. From a level offset,
    // a pitch of 30 gives y = 0.5 and so 30 degrees.
    return glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)));
}

// Walks from one pitch to the other in small probes, so that a large drag cannot jump across a
// forbidden stretch, and returns the last allowed pitch.
float TBCamera::limitPitch(float from, float to) const {
    if (from == to) return from;
    const auto allowed = [this](float before, float after) {
        const float out = outOfBand(elevationAt(after));
        // From outside the band a step is still allowed if it reduces the excess, so the view can
        // come back in instead of sticking.
        return out == 0.f || out < outOfBand(elevationAt(before));
    };
    const float span = to - from;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(span) / kPitchStep)));
    float good = from;
    for (int i = 1; i <= steps; ++i) {
        // The last probe takes `to` itself, so an unhindered turn ends exactly on the wanted
        // angle.
        const float next = i == steps ? to : from + span * static_cast<float>(i) / static_cast<float>(steps);
        if (!allowed(good, next)) {
            // Close in on where the band ends between the last allowed probe and this one.
            float bad = next;
            // Twelve halvings narrow a step of at most 0.25 degrees to about 0.00006; `good` stays
            // an allowed pitch throughout.
            for (int k = 0; k < 12; ++k) {
                const float mid = 0.5f * (good + bad);
                if (allowed(good, mid)) good = mid;
                else bad = mid;
            }
            return good;
        }
        good = next;
    }
    return good;
}

float TBCamera::groundHeight(Vec3 at, float above) const {
    RaycastHit hit;
    // Starting 1000 above the higher of camera and focus, the ray of 4000 reaches 3000 below that
    // height.
    const Vec3 from(at.x, above + 1000.f, at.z);
    if (lm_default != 0 &&
        Physics::raycast(from, Vec3(0.f, -1.f, 0.f), hit, 4000.f, lm_default, QueryTriggers::Ignore))
        return hit.point.y;
    // Minus infinity loses against any height in the caller's max, so missing ground sets no
    // floor.
    return -std::numeric_limits<float>::infinity();
}

void TBCamera::onAfterFrame() {
    const Node* focus = target.get();
    if (!focus) return;
    const Vec3 at = focus->position();
    const Vec3 wanted = at + math::rotate(math::euler(yRotation, xRotation, 0.f), orbitUnit()) * distance;
    // The share of the remaining way covered this frame: a speed of 5 at 0.02 s gives a tenth. The
    // cap at 1 keeps a slow frame from overshooting.
    const float t = std::clamp(smoothSpeed * static_cast<float>(Time::deltaTime()), 0.f, 1.f);
    Vec3 position = glm::mix(node().position(), wanted, t);
    // Never under the focus point's ground nor the ground beneath the camera.
    const float floor = std::max(at.y, groundHeight(position, std::max(position.y, at.y))) + kGroundClearance;
    // Applied to the eased position, since the way to a valid place may itself cross a hill.
    // Aiming comes last, so a lifted camera still looks at the focus.
    position.y = std::max(position.y, floor);
    node().setPosition(position);
    node().lookAt(at);
}

}  // namespace rc
