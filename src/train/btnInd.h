#pragma once
// btnInd: the flash of a passenger-door button. While a passenger car of the driven consist stands
// at a platform the button's image pulses between its on and off colours every two seconds;
// otherwise it shows the off colour.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Image;

class btnInd : public Component {
public:
    static constexpr double kPeriod = 2.0;  // seconds of one pulse

    Vec4 colON{1.f, 0.85f, 0.2f, 1.f};
    Vec4 colOFF{1.f, 1.f, 1.f, 1.f};
    Ref<Image> img_flash;

    void onFrame() override;
    Vec4 color() const { return lerpedColor; }

private:
    Vec4 lerpedColor{1.f};
};

}  // namespace rc
