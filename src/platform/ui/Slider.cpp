/*
 * Converts between slider values and handle positions. Presses and drags run from
 * valueAtScreenPoint() through setValue() to the listeners, with limited() applying range and
 * rounding on the way. Drawing and both conversions share travel(), so the handle is painted where
 * a finger or a script looks for it.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTheme.h"

namespace rc {
namespace {

constexpr float kHandleRadius = 28.f;  // reference pixels
constexpr float kTrackHeight = 10.f;

float frameScale(const Node& node) {
    RectTransform::Placement p;
    return RectTransform::resolve(node, &p) ? std::abs(p.frame.scale.y) : 1.f;
}

}  // namespace

// An empty range gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ == min_ ? 0.f : (value_ - min_) / (max_ - min_); }

float Slider::limited(float v) const {
    // NaN would pass through clamp unchanged, so it becomes min_ first.
    if (std::isnan(v)) v = min_;
    // The bounds are sorted because clamp needs low before high, and a range may run backwards.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) { value_ = limited(v); }

void Slider::setValue(float v) {
    const float next = limited(v);
    if (next == value_) return;
    value_ = next;
    // Iterates over a copy, so a listener may add others during the loop. If one sets the value
    // again, those after it receive the newer value_.
    const auto listeners = onValueChanged;
    for (const auto& fn : listeners)
        if (fn) fn(value_);
}

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    setValue(value_);
}

void Slider::travel(const UiRect& r, float scale, float* x0, float* x1) {
    // The quarter-width cap keeps x0 left of x1 on narrow sliders: 80 pixels wide at scale 1
    // insets 20, not 28, leaving 40 of travel.
    const float inset = std::min(kHandleRadius * scale, r.width() * 0.25f);
    *x0 = r.min.x + inset;
    *x1 = r.max.x - inset;
}

Vec2 Slider::screenPointForValue(float v) const {
    const UiRect r = screenRect();
    float x0, x1;
    travel(r, frameScale(node()), &x0, &x1);
    const float t = max_ == min_ ? 0.f : std::clamp((limited(v) - min_) / (max_ - min_), 0.f, 1.f);
    return Vec2(x0 + (x1 - x0) * t, r.center().y);
}

float Slider::valueAtScreenPoint(Vec2 p) const {
    const UiRect r = screenRect();
    float x0, x1;
    travel(r, frameScale(node()), &x0, &x1);
    // With x0 = 28 and x1 = 228, a finger at 128 gives t = 0.5, which is 5 in a range of 0 to 10.
    // Without any travel the result is min_.
    const float t = x1 > x0 ? std::clamp((p.x - x0) / (x1 - x0), 0.f, 1.f) : 0.f;
    return min_ + (max_ - min_) * t;
}

void Slider::pointerDown(const PointerEvent& e) {
    Selectable::pointerDown(e);
    if (!usable()) return;
    UiSystem::controlUsed();
    setValue(valueAtScreenPoint(e.position));
}

void Slider::drag(const PointerEvent& e) {
    if (usable()) setValue(valueAtScreenPoint(e.position));
}

void Slider::paint(UiPainter& p, const UiPaintArgs& a) const {
    float x0, x1;
    travel(a.rect, a.scale, &x0, &x1);
    const float midY = a.rect.center().y;
    const float th = kTrackHeight * a.scale * 0.5f;
    const float dim = interactable ? 1.f : 0.45f;
    const float handleX = x0 + (x1 - x0) * std::clamp(normalizedValue(), 0.f, 1.f);
    p.fillRect({Vec2(x0, midY - th), Vec2(x1, midY + th)}, ui::theme::kTrack * Vec4(1, 1, 1, dim), th);
    Vec4 fill = ui::theme::kAccent;
    fill.w *= dim;
    p.fillRect({Vec2(x0, midY - th), Vec2(handleX, midY + th)}, fill, th);
    const float r = std::min(kHandleRadius * a.scale, a.rect.height() * 0.5f);
    p.fillCircle(Vec2(handleX, midY), r, Vec4(0.97f, 0.97f, 0.98f, dim));
    if (pressed_) p.strokeCircle(Vec2(handleX, midY), r + 2.f * a.scale, ui::theme::kAccent, std::max(1.f, 4.f * a.scale));
}

}  // namespace rc
