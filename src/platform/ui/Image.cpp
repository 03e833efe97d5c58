/*
 * Paints a rectangle as a tinted texture or a plain shape, and mirrors it through the sign of the
 * node's x scale.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Node.h"

namespace rc {

void Image::setMirrored(bool mirror) {
    Vec3 s = node().localScale();
    // Taking the absolute value first makes repeated calls harmless: -2 stays -2 when mirrored and
    // becomes 2 when not.
    s.x = mirror ? -std::abs(s.x) : std::abs(s.x);
    node().setLocalScale(s);
}

bool Image::mirrored() const { return node().localScale().x < 0.f; }

void Image::paint(UiPainter& p, const UiPaintArgs& a) const {
    if (color.w <= 0.f) return;
    const UiRect& r = a.rect;
    if (texture) {
        // Screen rectangles are y-up: the top-left corner shows the top (uvMax.y) of the texture.
        Vec2 topLeft(uvMin.x, uvMax.y), bottomRight(uvMax.x, uvMin.y);
        // Swapping the u of the two corners flips the picture inside an unchanged rectangle: with
        // u from 0 to 1, the left edge then shows 1.
        if (a.mirrorX) std::swap(topLeft.x, bottomRight.x);
        if (a.mirrorY) std::swap(topLeft.y, bottomRight.y);
        p.image(r, texture, topLeft, bottomRight, color);
        return;
    }
    const float radius = std::min(r.width(), r.height()) * 0.5f;
    switch (shape) {
        case Shape::Rect: p.fillRect(r, color, 0.f); break;
        case Shape::Rounded: p.fillRect(r, color, rounding * a.scale); break;
        case Shape::Circle: p.fillCircle(r.center(), radius, color); break;
        case Shape::Ring: {
            const float t = thickness * a.scale;
            // Pulled in by half the thickness so a stroke centred on it ends at the rectangle:
            // radius 30, thickness 6 gives 27.
            p.strokeCircle(r.center(), radius - t * 0.5f, color, t);
            break;
        }
        case Shape::Triangle: {
            // Only x needs a swap, as the triangle is symmetric top to bottom.
            const float tipX = a.mirrorX ? r.min.x : r.max.x;
            const float backX = a.mirrorX ? r.max.x : r.min.x;
            p.fillTriangle(Vec2(backX, r.max.y), Vec2(tipX, r.center().y), Vec2(backX, r.min.y), color);
            break;
        }
    }
}

}  // namespace rc
