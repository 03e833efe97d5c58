/*
 * Paints the UI into a Dear ImGui draw list. Once installed, a callback builds a short-lived
 * painter each time the overlay is drawn and hands it to UiSystem::paint, which sets a clip for an
 * element and then lets it draw its shapes, images and text. Geometry passes through the same two
 * conversion helpers, and text is first split into lines and then aligned. The only state that
 * changes between calls is whether a clip rectangle is still pushed.
 */
#include "platform/ui/imgui/ImGuiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/render/gl/Overlay.h"
#include "platform/render/gl/detail/ImGuiRenderer.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace rc::ui {
namespace {

ImU32 colorOf(Vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w, 0.f, 1.f)));
}

// UiPainter over one ImGui draw list. UI coordinates are y-up from the bottom-left corner, ImGui's
// y-down from the top-left, so every y is flipped against the screen height.
class ImGuiPainter final : public UiPainter {
public:
    ImGuiPainter(ImDrawList* list, float screenHeight) : list_(list), height_(screenHeight) {}
    // The draw list outlives the painter, so the last clip is popped here to leave its clip stack
    // balanced.
    ~ImGuiPainter() override {
        if (clipped_) list_->PopClipRect();
    }

    void setClip(const UiRect& clip) override {
        // Clips replace one another instead of nesting, so the stack holds at most one entry from
        // this painter however many elements are drawn.
        if (clipped_) list_->PopClipRect();
        const auto [a, b] = corners(clip);
        list_->PushClipRect(a, b, true);
        clipped_ = true;
    }

    void fillRect(const UiRect& r, Vec4 color, float rounding) override {
        if (r.empty()) return;
        const auto [a, b] = corners(r);
        list_->AddRectFilled(a, b, colorOf(color), limitRounding(r, rounding));
    }

    void strokeRect(const UiRect& r, Vec4 color, float rounding, float thickness) override {
        // The stroke lies inside the rectangle.
        const UiRect in = r.inset(thickness * 0.5f);
        // A stroke as thick as the shorter side leaves nothing after the inset: 10 by 4 with
        // thickness 4 shrinks to height 0 and is not drawn.
        if (in.empty()) return;
        const auto [a, b] = corners(in);
        // The stroke's centre line runs half a thickness inside the edge, so its radius shrinks by
        // as much to keep the outer corner round as asked: 14 with thickness 2 gives 13.
        list_->AddRect(a, b, colorOf(color), limitRounding(in, std::max(0.f, rounding - thickness * 0.5f)), 0, thickness);
    }

    void fillCircle(Vec2 c, float radius, Vec4 color) override {
        if (radius > 0.f) list_->AddCircleFilled(point(c), radius, colorOf(color));
    }

    void strokeCircle(Vec2 c, float radius, Vec4 color, float thickness) override {
        if (radius > 0.f) list_->AddCircle(point(c), radius, colorOf(color), 0, thickness);
    }

    void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Vec4 color) override {
        list_->AddTriangleFilled(point(a), point(b), point(c), colorOf(color));
    }

    void line(Vec2 a, Vec2 b, Vec4 color, float thickness) override {
        list_->AddLine(point(a), point(b), colorOf(color), thickness);
    }

    void image(const UiRect& r, const std::shared_ptr<Texture>& texture, Vec2 uvTopLeft, Vec2 uvBottomRight,
               Vec4 tint) override {
        const std::uint64_t id = gl::overlayTexture(texture);
        if (id == 0 || r.empty()) return;
        const auto [a, b] = corners(r);
        // `a` is the top-left corner on screen and uvTopLeft belongs to it, so the texture
        // coordinates need no flip of their own.
        list_->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)), a, b,
                        ImVec2(uvTopLeft.x, uvTopLeft.y), ImVec2(uvBottomRight.x, uvBottomRight.y), colorOf(tint));
    }

    void text(const UiRect& r, std::string_view text, float size, Vec4 color, TextAlign align, bool bold,
              bool wrap) override {
        if (size <= 0.f || text.empty()) return;
        ImFont* font = gl::detail::overlayFont(bold ? gl::detail::OverlayFace::Bold : gl::detail::OverlayFace::Regular, size);
        if (!font) font = ImGui::GetFont();
        if (!font) return;
        // Glyphs are sharp at the size they were baked at: draw at it when it is the one asked for
        // (it differs by under half a pixel).
        if (std::abs(font->FontSize - size) <= 0.5f) size = font->FontSize;
        // splitLines takes 0 as "do not wrap", so a wrapped rectangle without width gets 1 pixel
        // instead.
        const float wrapWidth = wrap ? std::max(1.f, r.width()) : 0.f;
        std::vector<std::string_view> lines;
        splitLines(font, size, text, wrapWidth, lines);

        // Relies on TextAlign listing left, centre, right within each row, upper row first:
        // MiddleRight is 5, giving column 2 and row 1.
        const int column = static_cast<int>(align) % 3;  // 0 left, 1 centre, 2 right
        const int row = static_cast<int>(align) / 3;     // 0 upper, 1 middle, 2 lower
        const float blockHeight = size * static_cast<float>(lines.size());
        const float top = height_ - r.max.y;  // ImGui y of the rectangle's top edge
        // Three lines of 20 in a middle-aligned height of 100 start 20 below the top. A block
        // taller than the rectangle spills over it, as only the clip cuts text.
        float y = row == 0 ? top : row == 1 ? top + (r.height() - blockHeight) * 0.5f : top + r.height() - blockHeight;
        const ImU32 col = colorOf(color);
        for (std::string_view line : lines) {
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, line.data(), line.data() + line.size()).x;
            const float x = column == 0 ? r.min.x : column == 1 ? r.min.x + (r.width() - w) * 0.5f : r.max.x - w;
            // Only the drawn position is rounded to whole pixels; `y` keeps its fraction, so
            // rounding errors do not add up over many lines.
            list_->AddText(font, size, ImVec2(std::round(x), std::round(y)), col, line.data(), line.data() + line.size());
            y += size;
        }
    }

private:
    ImVec2 point(Vec2 p) const { return ImVec2(p.x, height_ - p.y); }
    // The flip swaps the y edges: on a 1080 high screen, y from 100 to 300 becomes 780 to 980,
    // with the top-left corner still first.
    std::pair<ImVec2, ImVec2> corners(const UiRect& r) const {
        return {ImVec2(r.min.x, height_ - r.max.y), ImVec2(r.max.x, height_ - r.min.y)};
    }
    // Caps the radius at half the shorter side, so 40 by 20 allows 10. Callers drop empty
    // rectangles first, which keeps the upper bound above zero as std::clamp needs.
    static float limitRounding(const UiRect& r, float rounding) {
        return std::clamp(rounding, 0.f, std::min(r.width(), r.height()) * 0.5f);
    }

    // Breaks at '\n' always and, with a wrap width, at spaces so each line fits.
    static void splitLines(ImFont* font, float size, std::string_view text, float wrapWidth,
                           std::vector<std::string_view>& out) {
        const float scale = size / font->FontSize;
        std::size_t start = 0;
        // With `<=`, a trailing newline yields a last empty line: "a\n" gives "a" and then "".
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const char* p = text.data() + start;
            const char* paragraphEnd = text.data() + end;
            // An empty paragraph is added here because the wrapping loop below would produce no
            // line for it and the blank line would vanish.
            if (wrapWidth <= 0.f || p == paragraphEnd) {
                out.emplace_back(p, static_cast<std::size_t>(paragraphEnd - p));
            } else {
                while (p < paragraphEnd) {
                    const char* cut = font->CalcWordWrapPositionA(scale, p, paragraphEnd, wrapWidth);
                    if (cut <= p) cut = p + 1;  // a single glyph wider than the box still shows
                    // Blanks around a break belong to neither line, so they do not shift centred
                    // or right-aligned text.
                    const char* lineEnd = cut;
                    while (lineEnd > p && (lineEnd[-1] == ' ' || lineEnd[-1] == '\t')) --lineEnd;
                    out.emplace_back(p, static_cast<std::size_t>(lineEnd - p));
                    p = cut;
                    while (p < paragraphEnd && (*p == ' ' || *p == '\t')) ++p;
                }
            }
            start = end + 1;
        }
    }

    ImDrawList* list_;
    float height_;
    bool clipped_ = false;
};

}  // namespace

void installImGuiPainter() {
    gl::setOverlayDrawer([](int /*width*/, int height) {
        if (!ImGui::GetCurrentContext()) return;
        ImGuiPainter painter(ImGui::GetBackgroundDrawList(), static_cast<float>(height));
        UiSystem::paint(painter);
    });
}

}  // namespace rc::ui
