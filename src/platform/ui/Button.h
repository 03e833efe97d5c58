#pragma once
// Button: a rounded control that calls its listeners when a finger taps it (down and up over it).
// Its label is a child Text ("Label" from the builder).
#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTheme.h"

namespace rc {

class Button : public Selectable {
public:
    std::vector<std::function<void()>> onClick;

    Vec4 normalColor = ui::theme::kControl;
    Vec4 pressedColor = ui::theme::kControlPressed;
    Vec4 disabledColor = ui::theme::kControlDisabled;
    Vec4 edgeColor = ui::theme::kPanelEdge;  // alpha 0 for none
    float rounding = ui::theme::kRounding;  // reference pixels

    void addListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Calls the listeners as a tap would, whatever the interactable flag (for code, not fingers).
    void invoke();

    void click(const PointerEvent& event) override;
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;
};

}  // namespace rc
