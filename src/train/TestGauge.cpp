/*
 * Counts frames, not time, and turns the needle to the negated count; 200 is still shown before 0
 * follows.
 */
#include "train/TestGauge.h"

#include "platform/core/Node.h"

namespace rc {

void TestGauge::onStart() { value = 0; }

void TestGauge::onFrame() {
    value = value + 1 > kSweep ? 0 : value + 1;
    if (Node* needle = rect_Needle.get()) needle->setLocalRotation(math::euler(0.f, 0.f, static_cast<float>(-value)));
}

}  // namespace rc
