/*
 * Derives a whole frame rate from unscaled frame time: 0.03 s gives 33.
 */
#include "traffic/FPS.h"

#include <cmath>

#include "platform/core/Runtime.h"

namespace rc {

void FPS::onFrame() {
    const double frame = Time::unscaledDeltaTime();
    // A zero frame time keeps the previous rate instead of dividing by zero.
    if (frame > 0.0) currentFPS = static_cast<float>(std::floor(1.0 / frame));
}

}  // namespace rc
