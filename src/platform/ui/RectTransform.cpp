/*
 * Turns anchors, pivot and sizes into rectangles and screen transforms. resolve() climbs to the
 * nearest canvas, which supplies the first rectangle and scale, then place() applies one node at a
 * time on the way back down. The screen queries resolve afresh on each call, so they hold no
 * cached state that could go stale.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

namespace rc {

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = Vec2(0.f);
    anchorMax = Vec2(1.f);
    pivot = Vec2(0.5f);
    // Margins of 10 left and 30 right make the node 40 narrower than its parent and shift its
    // centre by -10.
    sizeDelta = Vec2(-(left + right), -(bottom + top));
    // With the pivot in the middle, the centre moves by half the difference of opposite margins.
    anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
}

// Example in x: parent 0 to 1000, anchors and pivot 1, position -20, size 100 puts the pivot at
// 980 and the rectangle from 880 to 980.
UiRect RectTransform::localRect(const UiRect& parent) const {
    const Vec2 a0 = parent.min + parent.size() * anchorMin;
    const Vec2 a1 = parent.min + parent.size() * anchorMax;
    const Vec2 size = (a1 - a0) + sizeDelta;
    const Vec2 pivotPoint = a0 + (a1 - a0) * pivot + anchoredPosition;
    const Vec2 min = pivotPoint - size * pivot;
    return {min, min + glm::max(size, Vec2(0.f))};
}

// The pivot stays put under the scale: with pivot 50 and scale -1 the offset is 100, so local 60
// maps to 40.
UiTransform RectTransform::childTransform(const UiRect& parentLocal, const UiTransform& parent) const {
    const UiRect r = localRect(parentLocal);
    const Vec2 pivotPoint = r.min + r.size() * pivot;
    const Vec3 s3 = node().localScale();
    const Vec2 s(s3.x, s3.y);
    // local p -> parent frame: pivot + s * (p - pivot) -> screen through the parent's frame.
    return {parent.scale * s, parent.scale * (pivotPoint - s * pivotPoint) + parent.offset};
}

RectTransform::Placement RectTransform::place(const Node& child, const Placement& parent) {
    const RectTransform* rt = child.getComponent<RectTransform>();
    // A node without a RectTransform shares its parent's placement, so its children lay out in the
    // parent's rectangle.
    if (!rt) return parent;
    return {rt->localRect(parent.local), rt->childTransform(parent.local, parent.frame)};
}

bool RectTransform::resolve(const Node& node, Placement* out) {
    // The canvas test comes before the climb, so a nested canvas starts a frame of its own. On
    // failure out is left untouched.
    if (const Canvas* canvas = node.getComponent<Canvas>()) {
        out->local = canvas->referenceRect();
        out->frame = {Vec2(canvas->scaleFactor()), Vec2(0.f)};
        return true;
    }
    Placement parent;
    if (!node.parent() || !resolve(*node.parent(), &parent)) return false;
    *out = place(node, parent);
    return true;
}

UiRect RectTransform::screenRect() const {
    Placement p;
    return resolve(node(), &p) ? p.screen() : UiRect{};
}

Vec2 RectTransform::rectSize() const {
    Placement p;
    // Outside a canvas this is the true size only when the anchors coincide.
    return resolve(node(), &p) ? p.local.size() : sizeDelta;
}

bool RectTransform::screenToLocal(Vec2 screen, Vec2* local) const {
    Placement p;
    if (!resolve(node(), &p)) return false;
    if (std::abs(p.frame.scale.x) < 1e-6f || std::abs(p.frame.scale.y) < 1e-6f) return false;
    const Vec2 inFrame = (screen - p.frame.offset) / p.frame.scale;
    *local = inFrame - (p.local.min + p.local.size() * pivot);
    return true;
}

}  // namespace rc
