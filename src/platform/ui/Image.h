#pragma once
// Image: a coloured shape or a texture. A negative x (or y) scale on its node mirrors it, so one
// arrow or picture serves both sides of a layout.
#include <memory>

#include "platform/math/Math.h"
#include "platform/ui/UiElement.h"

namespace rc {

class Texture;

class Image : public UiElement {
public:
    enum class Shape {
        Rect,
        Rounded,   // rectangle with rounded corners (`rounding`)
        Circle,    // the largest circle in the rectangle
        Ring,      // circle outline (`thickness`)
        Triangle,  // an arrow head pointing right (mirrored: left)
    };

    Vec4 color{1.f};
    Shape shape = Shape::Rect;
    float rounding = 0.f;    // reference pixels
    float thickness = 6.f;   // reference pixels, rings
    // A picture drawn over the rectangle and tinted by `color`; without one the shape is filled.
    std::shared_ptr<Texture> texture;
    // The part of the texture shown, in texture coordinates (v = 0 at the bottom row).
    Vec2 uvMin{0.f, 0.f};
    Vec2 uvMax{1.f, 1.f};

    void setColor(Vec4 c) { color = c; }
    // Mirrors left-right through the node's x scale (the sign; the size stays).
    void setMirrored(bool mirrored);
    bool mirrored() const;

    void paint(UiPainter& painter, const UiPaintArgs& args) const override;
};

}  // namespace rc
