#pragma once
// Slider: a horizontal track with a handle. Pressing anywhere on it moves the handle under the
// finger, dragging follows the finger; values run from minValue at the left to maxValue at the
// right, rounded to whole numbers when asked.
#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/Selectable.h"

namespace rc {

class Slider : public Selectable {
public:
    std::vector<std::function<void(float)>> onValueChanged;

    void addListener(std::function<void(float)> fn) { onValueChanged.push_back(std::move(fn)); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    float value() const { return value_; }
    // 0 at minValue .. 1 at maxValue.
    float normalizedValue() const;

    // Changing the range or the rounding re-limits the value (and tells the listeners if it moved).
    void setRange(float min, float max);
    void setWholeNumbers(bool whole);
    // Limits to the range, rounds when whole numbers; listeners hear of a change only.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * t); }

    // Where on screen the handle's centre sits for a value (for fingers and scripts).
    Vec2 screenPointForValue(float v) const;
    // The value under a screen point, before rounding.
    float valueAtScreenPoint(Vec2 p) const;

    bool wantsDrag() const override { return true; }
    void pointerDown(const PointerEvent& event) override;
    void drag(const PointerEvent& event) override;
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;

private:
    // The handle's travel: the rectangle's width less a handle radius at each end, screen pixels.
    static void travel(const UiRect& rect, float scale, float* x0, float* x1);
    float limited(float v) const;

    float min_ = 0.f, max_ = 1.f;
    bool whole_ = false;
    float value_ = 0.f;
};

}  // namespace rc
