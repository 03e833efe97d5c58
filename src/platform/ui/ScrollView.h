#pragma once
// ScrollView: a window onto a larger `content` rectangle (a direct child of this node) that a
// finger drags. Children outside the window are neither drawn nor hit. Released with speed, the
// content glides on and slows down; it never leaves a gap at an edge (content smaller than the
// window stays at the top-left).
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/UiElement.h"

namespace rc {

class RectTransform;

class ScrollView : public UiElement {
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the glide speed left after one second
    Vec2 velocity{0.f};               // glide speed, reference pixels per second
    Vec4 backgroundColor{0.f, 0.f, 0.f, 0.22f};
    float rounding = 10.f;            // reference pixels

    bool dragging() const { return dragging_; }
    // Moves the content by reference pixels (positive y shows what lies further down), within the
    // limits. Returns the distance actually moved.
    Vec2 scrollBy(Vec2 delta);
    // 1 at the top, 0 at the bottom (1 when there is nothing to scroll).
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float t);

    bool wantsDrag() const override { return true; }
    void dragBegin(const PointerEvent& event) override;
    void drag(const PointerEvent& event) override;
    void dragEnd(const PointerEvent& event) override;
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;
    void onFrame() override;
    void onDisable() override;

private:
    // Viewport and content rectangles in this node's frame; false without a usable content.
    bool rects(UiRect* view, UiRect* contentRect) const;
    // The shift that brings the content back inside the limits.
    static Vec2 correction(const UiRect& view, const UiRect& contentRect);

    bool dragging_ = false;
    Vec2 lastContentPosition_{0.f};
};

}  // namespace rc
