/*
 * Moves a content node behind a viewport by changing its anchored position. Drags, the glide after
 * them and the normalized setter all go through scrollBy(), which applies the enabled axes and
 * pulls the content back to the edges. onFrame() measures the velocity while a finger drags and
 * spends it once the finger has left.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace rc {

bool ScrollView::rects(UiRect* view, UiRect* contentRect) const {
    RectTransform* c = content.get();
    // The content must be a direct child: only then do its rectangle and the viewport share a
    // frame and can be compared.
    if (!c || c->node().parent() != &node()) return false;
    RectTransform::Placement here;
    if (!RectTransform::resolve(node(), &here)) return false;
    *view = here.local;
    *contentRect = c->localRect(here.local);
    return true;
}

// Returns the shift that closes a gap at an edge. Content that fits is pinned to the left and top
// instead. With a view from 0 to 100 and content 300 high whose top is at 90, y is 10.
Vec2 ScrollView::correction(const UiRect& v, const UiRect& c) {
    Vec2 d(0.f);
    if (c.width() > v.width()) {
        if (c.min.x > v.min.x) d.x = v.min.x - c.min.x;
        else if (c.max.x < v.max.x) d.x = v.max.x - c.max.x;
    } else {
        d.x = v.min.x - c.min.x;
    }
    if (c.height() > v.height()) {
        if (c.max.y < v.max.y) d.y = v.max.y - c.max.y;
        else if (c.min.y > v.min.y) d.y = v.min.y - c.min.y;
    } else {
        d.y = v.max.y - c.max.y;
    }
    return d;
}

Vec2 ScrollView::scrollBy(Vec2 delta) {
    UiRect view, c;
    if (!rects(&view, &c)) return Vec2(0.f);
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    RectTransform* rt = content.get();
    const Vec2 before = rt->anchoredPosition;
    rt->anchoredPosition += delta;
    c.min += delta;
    c.max += delta;
    Vec2 fix = correction(view, c);
    // A locked axis keeps its place even where the correction would pin it to an edge.
    if (!horizontal) fix.x = 0;
    if (!vertical) fix.y = 0;
    rt->anchoredPosition += fix;
    // The movement left after the correction, which onFrame() compares with what it asked for to
    // notice an edge.
    return rt->anchoredPosition - before;
}

// 1 is the top, 0 the bottom. A view 100 high, content 300 high and its top 50 above the view's
// give 1 - 50 / 200 = 0.75.
float ScrollView::verticalNormalizedPosition() const {
    UiRect view, c;
    if (!rects(&view, &c)) return 1.f;
    const float range = c.height() - view.height();
    if (range <= 0) return 1.f;
    // At the top the content's top edge meets the viewport's.
    return std::clamp(1.f - (c.max.y - view.max.y) / range, 0.f, 1.f);
}

void ScrollView::setVerticalNormalizedPosition(float t) {
    UiRect view, c;
    if (!rects(&view, &c)) return;
    const float range = c.height() - view.height();
    if (range <= 0) return;
    const float wantedTop = view.max.y + (1.f - std::clamp(t, 0.f, 1.f)) * range;
    const bool wasVertical = vertical;
    // scrollBy() drops y on a locked axis, so the lock is lifted for this one call.
    vertical = true;
    scrollBy(Vec2(0.f, wantedTop - c.max.y));
    vertical = wasVertical;
}

void ScrollView::dragBegin(const PointerEvent&) {
    dragging_ = true;
    velocity = Vec2(0.f);
    // Starting from the current position keeps movement before the drag out of the first
    // measurement.
    if (RectTransform* c = content.get()) lastContentPosition_ = c->anchoredPosition;
}

void ScrollView::drag(const PointerEvent& e) {
    RectTransform::Placement here;
    if (!RectTransform::resolve(node(), &here)) return;
    const Vec2 scale = glm::abs(here.frame.scale);
    if (scale.x < 1e-6f || scale.y < 1e-6f) return;
    // Screen pixels become reference pixels: 20 at scale 0.5 scroll by 40.
    scrollBy(e.delta / scale);
}

void ScrollView::dragEnd(const PointerEvent&) { dragging_ = false; }

void ScrollView::onDisable() {
    dragging_ = false;
    velocity = Vec2(0.f);
}

void ScrollView::onFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    // UI motion follows real time, so lists still glide while the game is paused.
    const float dt = static_cast<float>(Time::unscaledDeltaTime());
    if (dt <= 0) return;
    if (dragging_) {
        // The glide speed is the finger's recent speed; a finger held still brings it to rest.
        const Vec2 now = c->anchoredPosition;
        const Vec2 measured = (now - lastContentPosition_) / dt;
        // At 60 frames a second each frame closes a sixth of the difference; the cap stops long
        // frames from overshooting.
        velocity += (measured - velocity) * std::min(1.f, dt * 10.f);
        lastContentPosition_ = now;
        return;
    }
    if (!inertia || velocity == Vec2(0.f)) return;
    const Vec2 wanted = velocity * dt;
    const Vec2 moved = scrollBy(wanted);
    // Stopped by an edge: that axis stops gliding.
    if (std::abs(moved.x - wanted.x) > 1e-3f) velocity.x = 0;
    if (std::abs(moved.y - wanted.y) > 1e-3f) velocity.y = 0;
    // Raising the rate to dt makes the decay over a given time the same at any frame rate.
    velocity *= std::pow(decelerationRate, dt);
    // Decay alone would only approach zero; this cut ends the glide.
    if (glm::length(velocity) < 1.f) velocity = Vec2(0.f);
}

void ScrollView::paint(UiPainter& p, const UiPaintArgs& a) const {
    if (backgroundColor.w > 0.f) p.fillRect(a.rect, backgroundColor, rounding * a.scale);
    // A thin bar shows where the window is on a content taller than it.
    UiRect view, c;
    if (!vertical || !rects(&view, &c) || c.height() <= view.height() + 0.5f) return;
    // A view 100 high on content 400 high gives a quarter-length bar: 50 in a 200 pixel rectangle,
    // with 150 left to travel.
    const float share = view.height() / c.height();
    const float barH = a.rect.height() * share;
    const float t = verticalNormalizedPosition();
    const float top = a.rect.max.y - (a.rect.height() - barH) * (1.f - t);
    const float w = 6.f * a.scale;
    const float x = a.rect.max.x - w - 4.f * a.scale;
    p.fillRect({Vec2(x, top - barH), Vec2(x + w, top)}, Vec4(1.f, 1.f, 1.f, 0.35f), w * 0.5f);
}

}  // namespace rc
