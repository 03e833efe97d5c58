#pragma once
// RectTransform: where a UI node sits inside its parent's rectangle.
//
// All values are reference pixels in the parent's frame. The anchors are fractions of the parent
// rectangle (0,0 bottom-left .. 1,1 top-right); when min == max the node keeps `sizeDelta` as its
// size and sits `anchoredPosition` away from that anchor point, when they differ its edges stretch
// with the parent and `sizeDelta` is what it adds to the anchors' span. The pivot (fractions of the
// node's own rectangle) is the point placed at the anchored position and the centre of its scale:
// a negative x or y scale on the node mirrors it and its children about the pivot.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/UiTypes.h"

namespace rc {

// Maps a node's local reference-pixel frame to screen pixels: screen = scale * local + offset.
struct UiTransform {
    Vec2 scale{1.f};
    Vec2 offset{0.f};
    Vec2 apply(Vec2 p) const { return scale * p + offset; }
    UiRect apply(const UiRect& r) const { return UiRect::fromCorners(apply(r.min), apply(r.max)); }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};  // reference pixels from the anchor point to the pivot
    Vec2 sizeDelta{100.f};       // reference pixels

    // Pins to one anchor point with a fixed size; the pivot goes to the anchor.
    void place(Vec2 anchor, Vec2 position, Vec2 size);
    // Stretches over the parent with margins (reference pixels) left, bottom, right, top.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rectangle in the parent's local frame, given the parent's local rectangle.
    UiRect localRect(const UiRect& parentLocal) const;
    // The frame of this node's children (and of its own local rectangle), given its parent's.
    UiTransform childTransform(const UiRect& parentLocal, const UiTransform& parent) const;

    // This node's rectangle on the current screen (walks up to its canvas). Empty without a canvas.
    UiRect screenRect() const;
    // Local reference-pixel size (unscaled).
    Vec2 rectSize() const;
    // A screen point in this rectangle's own frame: reference pixels from its pivot. False when the
    // rectangle is scaled to nothing and no point maps into it.
    bool screenToLocal(Vec2 screen, Vec2* local) const;

    // Resolved placement of any UI node (with or without a RectTransform): its rectangle in its
    // own local frame (the frame its children are laid out in) and the map of that frame to the
    // screen, which holds the scales of the node and its parents. False outside any canvas.
    struct Placement {
        UiRect local;
        UiTransform frame;
        UiRect screen() const { return frame.apply(local); }
    };
    static bool resolve(const Node& node, Placement* out);
    // The same, one level down: a child's placement from its parent's.
    static Placement place(const Node& child, const Placement& parent);
};

}  // namespace rc
