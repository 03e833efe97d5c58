#pragma once
// CanvasLayout: lays a canvas's tree out again whenever its reference rectangle changes size (the
// window was resized or turned) or the owner's layout variant changes, so one layout function
// serves every aspect from a 4:3 tablet to a tall phone held upright. Put it on the canvas node.
//
// The layout runs when the component is enabled and then at the start of its frame hook whenever
// the size or the variant differs from the last run; a layout never depends on anything else.
#include <functional>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

class CanvasLayout : public Component {
public:
    // Places the tree for a canvas of `size` reference pixels.
    std::function<void(Vec2 size)> layout;
    // An optional number that names the arrangement besides the size (which driving layout shows,
    // say); a change lays the tree out again.
    std::function<int()> variant;

    // Lays the tree out now for the current screen.
    void refresh();

    void onEnable() override;
    void onFrame() override;

private:
    Vec2 laidOutFor_{-1.f};
    int laidOutVariant_ = 0;
};

}  // namespace rc
