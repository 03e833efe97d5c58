#pragma once
// The drawing surface UI elements paint on. The Dear ImGui painter (rc_ui_imgui) fills draw lists
// through it; tests record the calls. Coordinates are screen pixels (origin bottom-left).
#include <memory>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/ui/UiTypes.h"

namespace rc {

class Texture;

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Everything painted until the next call is cut to `clip`.
    virtual void setClip(const UiRect& clip) = 0;
    virtual void fillRect(const UiRect& rect, Vec4 color, float rounding) = 0;
    virtual void strokeRect(const UiRect& rect, Vec4 color, float rounding, float thickness) = 0;
    virtual void fillCircle(Vec2 center, float radius, Vec4 color) = 0;
    virtual void strokeCircle(Vec2 center, float radius, Vec4 color, float thickness) = 0;
    virtual void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Vec4 color) = 0;
    virtual void line(Vec2 a, Vec2 b, Vec4 color, float thickness) = 0;
    // A texture over `rect`, tinted; uvTopLeft is the texture coordinate shown at the rect's
    // top-left corner, uvBottomRight at its bottom-right (v = 0 is the texture's bottom row).
    virtual void image(const UiRect& rect, const std::shared_ptr<Texture>& texture, Vec2 uvTopLeft,
                       Vec2 uvBottomRight, Vec4 tint) = 0;
    // Text laid out inside `rect`: `size` is the line height in pixels; with `wrap` long lines break
    // at spaces to fit the width. '\n' always breaks.
    virtual void text(const UiRect& rect, std::string_view text, float size, Vec4 color, TextAlign align,
                      bool bold, bool wrap) = 0;
};

// What an element needs to paint itself this frame.
struct UiPaintArgs {
    UiRect rect;           // the element's screen rectangle
    float scale = 1.f;     // screen pixels per reference pixel
    bool mirrorX = false;  // drawn mirrored left-right (negative x scale on the node or a parent)
    bool mirrorY = false;
};

}  // namespace rc
