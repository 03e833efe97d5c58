/*
 * Turns pointer events on the pad into a direction. Press and drag both go through `follow`, which
 * measures the finger from the pad's centre, caps the result and moves the knob; release and
 * disabling set the direction back to zero. Other code reads `inputDirection`, or the axes when
 * `feedAxes` is set.
 */
#include "camera/UIJoystick.h"

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace rc {

void UIJoystick::onStart() {
    Node* pad = background.get();
    if (!pad || hooked_) return;
    PointerEvents* events = pad->getComponent<PointerEvents>();
    if (!events) events = pad->addComponent<PointerEvents>();
    // The handlers stay in the pad's lists, so they hold a Ref and test it before calling in.
    Ref<UIJoystick> self(this);
    events->onPointerDown.push_back([self](const PointerEvent& e) { if (self) self->OnPointerDown(e); });
    events->onDrag.push_back([self](const PointerEvent& e) { if (self) self->OnDrag(e); });
    events->onPointerUp.push_back([self](const PointerEvent& e) { if (self) self->OnPointerUp(e); });
    hooked_ = true;
}

// Without this, a stick disabled in mid-drag would keep its last direction on the axes.
void UIJoystick::onDisable() {
    joystickPosition = inputDirection = Vec2(0.f);
    publish();
}

void UIJoystick::OnPointerDown(const PointerEvent& event) { follow(event.position); }
void UIJoystick::OnDrag(const PointerEvent& event) { follow(event.position); }

void UIJoystick::OnPointerUp(const PointerEvent&) {
    joystickPosition = inputDirection = Vec2(0.f);
    if (Node* knob = handle.get())
        if (RectTransform* rect = knob->getComponent<RectTransform>()) rect->anchoredPosition = Vec2(0.f);
    publish();
}

void UIJoystick::follow(Vec2 screenPoint) {
    Node* pad = background.get();
    RectTransform* rect = pad ? pad->getComponent<RectTransform>() : nullptr;
    if (!rect) return;
    Vec2 local;
    if (!rect->screenToLocal(screenPoint, &local)) return;
    const Vec2 size = rect->rectSize();
    if (size.x <= 0.f || size.y <= 0.f) return;
    // On a pad 200 wide, a finger 50 right of centre gives 0.5.
    joystickPosition = Vec2(local.x / size.x * 2.f, local.y / size.y * 2.f);
    const float length = glm::length(joystickPosition);
    // Past the edge only the direction is kept: (0.9, 1.2) has length 1.5 and becomes (0.6, 0.8).
    inputDirection = length > 1.f ? joystickPosition / length : joystickPosition;
    if (Node* knob = handle.get())
        if (RectTransform* knobRect = knob->getComponent<RectTransform>())
            knobRect->anchoredPosition = Vec2(inputDirection.x * size.x / 3.f, inputDirection.y * size.y / 3.f);
    publish();
}

void UIJoystick::publish() {
    if (!feedAxes) return;
    Input::setStickAxis("cmX", inputDirection.x);
    Input::setStickAxis("cmZ", inputDirection.y);
}

}  // namespace rc
