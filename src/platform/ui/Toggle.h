#pragma once
// Toggle: an on/off switch drawn at the left of its rectangle; a tap flips it. Its label is a
// child Text placed right of the switch (kSwitchWidth + a gap).
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"

namespace rc {

class Toggle : public Selectable {
public:
    static constexpr float kSwitchWidth = 104.f;  // reference pixels
    static constexpr float kSwitchHeight = 56.f;

    std::vector<std::function<void(bool)>> onValueChanged;

    void addListener(std::function<void(bool)> fn) { onValueChanged.push_back(std::move(fn)); }
    bool isOn() const { return isOn_; }
    // Sets the state; listeners hear of a change only.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    void click(const PointerEvent& event) override;
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;

private:
    bool isOn_ = false;
};

}  // namespace rc
