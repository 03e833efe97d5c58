#pragma once
// TBCamera: the camera of the track builder. It orbits a focus point (`target`, where the builders
// place new pieces and objects), pans the focus point over the ground with the joystick (or the
// move keys), orbits with a one-finger drag and zooms with a pinch (or the mouse wheel). The
// builders jump it somewhere by setting `targetPosition`.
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

    void onStart() override;
    void onFrame() override;
    void onAfterFrame() override;
};

}  // namespace rc
