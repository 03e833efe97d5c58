#pragma once
// Panel: the dark translucent rounded box behind a group of controls. It stops touches from
// reaching the world behind it.
#include "platform/ui/Image.h"

namespace rc {

class Panel : public Image {
public:
    Panel();
    Vec4 edgeColor;  // a hairline round the panel; alpha 0 for none

    void paint(UiPainter& painter, const UiPaintArgs& args) const override;
};

}  // namespace rc
