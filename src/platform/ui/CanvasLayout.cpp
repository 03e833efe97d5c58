/*
 * Reruns the layout function when the canvas size or variant differs from the values stored at the
 * last run.
 */
#include "platform/ui/CanvasLayout.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

namespace rc {

void CanvasLayout::refresh() {
    const Canvas* canvas = node().getComponent<Canvas>();
    // Without a layout nothing is recorded, so onFrame() tries again each frame until one is set.
    if (!canvas || !layout) return;
    laidOutFor_ = canvas->referenceRect().size();
    laidOutVariant_ = variant ? variant() : 0;
    layout(laidOutFor_);
}

void CanvasLayout::onEnable() { refresh(); }

void CanvasLayout::onFrame() {
    const Canvas* canvas = node().getComponent<Canvas>();
    if (!canvas) return;
    const Vec2 size = canvas->referenceRect().size();
    if (size != laidOutFor_ || (variant && variant() != laidOutVariant_)) refresh();
}

}  // namespace rc
