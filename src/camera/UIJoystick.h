#pragma once
// UIJoystick: an on-screen joystick, a round pad with a handle the player drags. It publishes a
// direction of length at most 1 (the pad's edge is 1).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
struct PointerEvent;

class UIJoystick : public Component {
public:
    Ref<Node> background;  // the pad (a UI node with a RectTransform, pivot at its centre)
    Ref<Node> handle;      // the knob, a child of the pad anchored at its centre
    // Also feed the virtual axes "cmX" / "cmZ" (for a stick that moves the character).
    bool feedAxes = false;

    void onStart() override;
    void onDisable() override;

    void OnPointerDown(const PointerEvent& event);
    void OnDrag(const PointerEvent& event);
    void OnPointerUp(const PointerEvent& event);
    Vec2 GetInputDirection() const { return inputDirection; }

    Vec2 joystickPosition{0.f};  // the finger on the pad, in pad half-sizes
    Vec2 inputDirection{0.f};

private:
    void follow(Vec2 screenPoint);
    void publish();
    bool hooked_ = false;
};

}  // namespace rc
