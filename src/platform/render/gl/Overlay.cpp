/*
 * Holds the one overlay drawer in a function-local static, so it exists from its first use, and
 * asks the active renderer for texture names. Without a drawer, drawOverlay does nothing.
 */
#include "platform/render/gl/Overlay.h"

#include "platform/render/Texture.h"
#include "platform/render/gl/Renderer.h"

namespace rc::gl {
namespace {
OverlayDrawer& drawerSlot() {
    static OverlayDrawer drawer;
    return drawer;
}
}  // namespace

void setOverlayDrawer(OverlayDrawer drawer) { drawerSlot() = std::move(drawer); }

bool hasOverlayDrawer() { return static_cast<bool>(drawerSlot()); }

void drawOverlay(int width, int height) {
    if (OverlayDrawer& d = drawerSlot()) d(width, height);
}

std::uint64_t overlayTexture(const std::shared_ptr<Texture>& texture) {
    Renderer* r = Renderer::active();
    if (!r || !texture) return 0;
    return r->textureName(texture);
}

}  // namespace rc::gl
