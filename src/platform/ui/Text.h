#pragma once
// Text: a label in DejaVu Sans. `fontSize` is the line height in reference pixels.
#include <string>

#include "platform/math/Math.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiTheme.h"

namespace rc {

class Text : public UiElement {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string value) : text(std::move(value)) { raycastTarget = false; }

    std::string text;
    void setText(std::string value) { text = std::move(value); }
    float fontSize = ui::theme::kBodySize;  // reference pixels
    Vec4 color = ui::theme::kText;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;    // break long lines at spaces to fit the width
    bool shadow = true;  // a soft drop shadow, so text reads over the 3D view

    void paint(UiPainter& painter, const UiPaintArgs& args) const override;
};

}  // namespace rc
