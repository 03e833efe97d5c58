/*
 * An Image with the theme's panel look and an edge line painted over its fill.
 */
#include "platform/ui/Panel.h"

#include <algorithm>

#include "platform/ui/UiTheme.h"

namespace rc {

Panel::Panel() : edgeColor(ui::theme::kPanelEdge) {
    color = ui::theme::kPanel;
    shape = Shape::Rounded;
    rounding = ui::theme::kRounding;
}

void Panel::paint(UiPainter& p, const UiPaintArgs& a) const {
    Image::paint(p, a);
    // Drawn even when the fill's alpha is 0.
    if (edgeColor.w > 0.f && !texture) p.strokeRect(a.rect, edgeColor, rounding * a.scale, std::max(1.f, 2.f * a.scale));
}

}  // namespace rc
