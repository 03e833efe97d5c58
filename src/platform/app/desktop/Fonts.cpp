/*
 * Hands two fixed system font paths and the overlay's pixel size to the overlay font loader,
 * keeping those paths out of the rendering code.
 */
#include "platform/app/desktop/Fonts.h"

#include "platform/render/gl/Overlay.h"
#include "platform/render/gl/detail/ImGuiRenderer.h"

namespace rc {
namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

void loadShellFonts() { gl::detail::loadOverlayFonts(kFontRegular, kFontBold, gl::kOverlayFontPixels); }

}  // namespace rc
