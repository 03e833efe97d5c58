#pragma once
// ImageToggle: a blinking image, shown and hidden in turn every second (it keeps its first state for
// the first second).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace rc {

class Image;

class ImageToggle : public Component {
public:
    static constexpr double kPeriod = 1.0;  // seconds

    Ref<Image> uiImage;

    void onStart() override;
    bool imageActive() const { return isImageActive; }

private:
    Routine blink();
    bool isImageActive = true;
};

}  // namespace rc
