#pragma once
// wheelAnim: a visible wheel (or axle) that turns with its wheel collider and, unless `sw`, rides
// up and down with the collider's suspension.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class WheelCollider;

class wheelAnim : public Component {
public:
    static constexpr float kDegreesPerRpmSecond = 6.f;  // one rpm is 6 degrees per second
    static constexpr float kDrop = 0.05f;               // metres

    Ref<WheelCollider> CCollider;
    bool sw = false;          // fixed in place (lowered once at start) instead of following the spring
    float customRotVal = 0.f; // degrees per second per rpm; 0 means kDegreesPerRpmSecond

    void onStart() override;
    void onPhysicsStep() override;
};

}  // namespace rc
