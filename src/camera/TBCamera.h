#pragma once
// TBCamera: the camera of the track builder. It orbits a focus point (`target`, where the builders
// place new pieces and objects), pans the focus point over the ground with the joystick (or the
// move keys), orbits with a one-finger drag and zooms with a pinch (or the mouse wheel). The
// builders jump it somewhere by setting `targetPosition`.
// The view stays above the ground: the orbit keeps the camera between kMinElevation and
// kMaxElevation over the focus point's horizon (it never dips under the focus point's ground nor
// goes over the top), and the camera keeps kGroundClearance over the ground beneath it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class UIJoystick;

class TBCamera : public Component {
public:
    Ref<UIJoystick> joystick;
    Ref<Node> target;                 // the focus point
    Vec3 targetPosition{0.f};         // where the focus point should be
    float distance = 25;              // orbit distance, metres (pinch range 25..200)
    float smoothSpeed = 5;            // position smoothing rate, per second
    float minVerticalAngle = -80;     // pitch limits, degrees
    float maxVerticalAngle = 80;
    Vec3 offset{0.f, 0.f, -1.f};      // direction from the focus point to the camera at start
    float xRotation = 0;              // orbit yaw, degrees
    float yRotation = 0;              // orbit pitch, degrees
    std::uint32_t lm_default = 0;     // ground layers the focus point settles on

    static constexpr float kPanSpeed = 50.f;     // metres per second
    static constexpr float kJumpDistance = 350.f;
    static constexpr float kWorldLimit = 3600.f;
    static constexpr float kMinElevation = 5.f;      // degrees over the focus point's horizon
    static constexpr float kMaxElevation = 85.f;
    static constexpr float kGroundClearance = 2.f;   // metres over the ground beneath the camera

    void onStart() override;
    void onFrame() override;
    void onAfterFrame() override;

    // The orbit direction's angle over the horizon at pitch `pitch`, degrees.
    float elevationAt(float pitch) const;
    // The pitch reached by turning from `from` towards `to` until the orbit would leave the
    // elevation band; a turn that starts outside the band may only head back into it.
    float limitPitch(float from, float to) const;

private:
    Vec3 orbitUnit() const;
    float groundHeight(Vec3 at, float above) const;
};

}  // namespace rc
