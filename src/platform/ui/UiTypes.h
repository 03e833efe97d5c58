#pragma once
// Small value types shared by the UI: screen rectangles, text alignment, pointer events.
//
// Screen space is pixels with the origin at the bottom-left corner and y growing upward, the frame
// in which Input reports touches. Layout values (positions, sizes, font sizes) are in reference
// pixels: pixels of a 1920x1080 screen, scaled by each canvas to the real one.
#include "platform/math/Math.h"

namespace rc {

struct UiRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    static UiRect fromCorners(Vec2 a, Vec2 b) { return {glm::min(a, b), glm::max(a, b)}; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    // Edges included at the bottom-left, excluded at the top-right, so neighbours never both hit.
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    UiRect intersect(const UiRect& o) const {
        UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    UiRect inset(float d) const { return {min + Vec2(d), max - Vec2(d)}; }
};

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// One finger's event on a control. Positions are screen pixels.
struct PointerEvent {
    int fingerId = 0;
    Vec2 position{0.f};
    Vec2 delta{0.f};          // movement since the previous event of this finger
    Vec2 pressPosition{0.f};  // where the finger came down
    // On pointer up: false when the press was taken over by a drag elsewhere (a scroll view) or the
    // touch was cancelled, so no click follows.
    bool completed = true;
};

}  // namespace rc
