#pragma once
// Selectable: base of the controls a finger works (Button, Toggle, Slider). A control that is not
// interactable still draws (dimmed) and still stops touches, but does nothing.
#include "platform/ui/UiElement.h"

namespace rc {

class Selectable : public UiElement {
public:
    bool interactable = true;

    // A finger is down on it.
    bool pressed() const { return pressed_; }
    // Interactable, enabled and on an active node: what a finger can use.
    bool usable() const { return interactable && isActiveAndEnabled(); }

    bool wantsPress() const override { return true; }
    void pointerDown(const PointerEvent&) override { pressed_ = usable(); }
    void pointerUp(const PointerEvent&) override { pressed_ = false; }
    void onDisable() override { pressed_ = false; }

protected:
    bool pressed_ = false;
};

}  // namespace rc
