#pragma once
// The 2D overlay drawn over the 3D frame with Dear ImGui.
//
// The desktop shell owns the ImGui context. Every frame, after the 3D scene is drawn, it starts an
// ImGui frame, calls the registered drawer, then renders ImGui's draw data on top. A drawer paints
// into ImGui draw lists (the background or foreground list of the viewport); ImGui itself never
// reads the mouse or keyboard, so the retained UI sees input only through rc::Input.
//
// Fonts: DejaVu Sans and DejaVu Sans Bold, rasterised at every pixel size text is drawn at (see
// overlayFont in detail/ImGuiRenderer.h); kOverlayFontPixels is the size baked before the first
// frame.
#include <cstdint>
#include <functional>
#include <memory>

namespace rc {
class Texture;
}

namespace rc::gl {

constexpr float kOverlayFontPixels = 32.f;

// `width` and `height` are the framebuffer size in pixels; ImGui's display coordinates equal
// framebuffer pixels with the origin at the top-left corner.
using OverlayDrawer = std::function<void(int width, int height)>;

// Replaces the drawer (an empty function removes it).
void setOverlayDrawer(OverlayDrawer drawer);
bool hasOverlayDrawer();
// Called by the shell between ImGui::NewFrame() and ImGui::Render().
void drawOverlay(int width, int height);

// An ImTextureID (as an integer) showing `texture`, uploaded on first use and again after
// Texture::markChanged. 0 when no renderer is running (headless) or for a null texture; draw
// nothing for 0. Valid for the current frame.
std::uint64_t overlayTexture(const std::shared_ptr<Texture>& texture);

}  // namespace rc::gl
