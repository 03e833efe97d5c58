#pragma once
// Canvas: the root of a UI tree drawn over the 3D view. It covers the whole screen and scales its
// layout from a reference resolution: a canvas on a 1280x720 window draws a 1920x1080 layout at
// two thirds of its size. Canvases draw in ascending sort order, equal orders in creation order
// (the later on top), and only while the component is enabled and its node active. A canvas nested
// under another UI tree is drawn on its own, not as part of its parent's tree.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/UiTypes.h"

namespace rc {

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    Vec2 referenceResolution{1920.f, 1080.f};  // reference pixels
    // How the scale follows the screen: 0 by width, 1 by height, between: a geometric blend, so a
    // wider or taller screen than the reference gets a little of the extra room on both axes.
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Screen pixels per reference pixel on the current screen (Input::screenSize()).
    float scaleFactor() const;
    // The canvas rectangle in reference pixels: (0, 0) to the screen size over the scale.
    UiRect referenceRect() const;

    // Enabled canvases on active nodes, back to front.
    static std::vector<Canvas*> drawOrder();

    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t sequence_;  // creation order: ties of sortOrder draw in it
};

}  // namespace rc
