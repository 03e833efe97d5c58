/*
 * Runs a button's listeners on a tap and paints its fill and outline by state.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace rc {

void Button::invoke() {
    // A listener may add listeners or destroy the button: call a copy.
    const auto listeners = onClick;
    for (const auto& fn : listeners)
        if (fn) fn();
}

void Button::click(const PointerEvent&) {
    // The usable check sits here and not in invoke(), so code can still trigger a disabled button.
    if (!usable()) return;
    UiSystem::controlUsed();
    invoke();
}

void Button::paint(UiPainter& p, const UiPaintArgs& a) const {
    const Vec4 fill = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    const float r = rounding * a.scale;
    p.fillRect(a.rect, fill, r);
    // The outline never gets thinner than one pixel: at scale 0.25, 3 * 0.25 = 0.75 becomes 1.
    if (pressed_ && interactable) {
        p.strokeRect(a.rect, ui::theme::kAccent, r, std::max(1.f, 3.f * a.scale));
    } else if (edgeColor.w > 0.f) {
        p.strokeRect(a.rect, edgeColor, r, std::max(1.f, 2.f * a.scale));
    }
}

}  // namespace rc
