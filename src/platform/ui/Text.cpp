/*
 * Draws a label as an optional shadow with the text over it, both dimmed when the direct parent
 * holds a control that is not interactable.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/ui/Selectable.h"

namespace rc {

void Text::paint(UiPainter& p, const UiPaintArgs& a) const {
    if (text.empty() || color.w <= 0.f) return;
    // The label of a control that cannot be used is dimmed with it.
    Vec4 shown = color;
    if (const Node* parent = node().parent())
        if (const Selectable* control = parent->getComponent<Selectable>(); control && !control->interactable)
            shown.w *= 0.45f;
    const float size = fontSize * a.scale;
    if (shadow) {
        // At least one pixel, so small scales keep a visible offset; negative y moves it down.
        const float d = std::max(1.f, 2.f * a.scale);
        const UiRect r{a.rect.min + Vec2(d, -d), a.rect.max + Vec2(d, -d)};
        Vec4 c = ui::theme::kShadow;
        c.w *= shown.w;
        p.text(r, text, size, c, alignment, bold, wrap);
    }
    p.text(a.rect, text, size, shown, alignment, bold, wrap);
}

}  // namespace rc
