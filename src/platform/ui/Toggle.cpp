/*
 * Flips a switch on a click and tells the listeners, then draws track and knob from the stored
 * state. Both shrink to fit a small rectangle.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTheme.h"

namespace rc {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    // The copy lets a listener add others without upsetting this loop; isOn_ is already updated,
    // so they can read the new state.
    const auto listeners = onValueChanged;
    for (const auto& fn : listeners)
        if (fn) fn(on);
}

void Toggle::click(const PointerEvent&) {
    if (!usable()) return;
    UiSystem::controlUsed();
    setIsOn(!isOn_);
}

void Toggle::paint(UiPainter& p, const UiPaintArgs& a) const {
    const float h = std::min(kSwitchHeight * a.scale, a.rect.height());
    const float w = std::min(kSwitchWidth * a.scale, a.rect.width());
    const float midY = a.rect.center().y;
    const UiRect track{Vec2(a.rect.min.x, midY - h * 0.5f), Vec2(a.rect.min.x + w, midY + h * 0.5f)};
    const float dim = interactable ? 1.f : 0.45f;
    Vec4 trackColor = isOn_ ? ui::theme::kAccent : Vec4(0.33f, 0.36f, 0.41f, 1.f);
    trackColor.w *= dim;
    p.fillRect(track, trackColor, h * 0.5f);
    // The knob is inset from the track's edge: a height of 56 at scale 1 gives a radius of 28 - 5
    // = 23.
    const float knobR = h * 0.5f - std::max(2.f, 5.f * a.scale);
    const float knobX = isOn_ ? track.max.x - h * 0.5f : track.min.x + h * 0.5f;
    p.fillCircle(Vec2(knobX, midY), knobR, Vec4(0.97f, 0.97f, 0.98f, dim));
    if (pressed_) p.strokeRect(track, Vec4(1.f, 1.f, 1.f, 0.6f), h * 0.5f, std::max(1.f, 2.f * a.scale));
}

}  // namespace rc
