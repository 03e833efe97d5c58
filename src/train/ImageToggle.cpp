/*
 * Starts an endless blink routine if an image is assigned at start. The flag holds the blink state
 * and is flipped even if the image has gone since.
 */
#include "train/ImageToggle.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"

namespace rc {

void ImageToggle::onStart() {
    if (!uiImage) {
        Log::info("UI Image is not assigned.");
        return;
    }
    startRoutine(blink());
}

Routine ImageToggle::blink() {
    for (;;) {
        co_await seconds(kPeriod);
        isImageActive = !isImageActive;
        if (Image* img = uiImage.get()) img->node().setActive(isImageActive);
    }
}

}  // namespace rc
