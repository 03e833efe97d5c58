/*
 * Plays the state at start, then splits the wheel's signed rpm each physics step: -100 rpm gives
 * direction -1 and speed 1.3.
 */
#include "train/slAnimator.h"

#include <cmath>

#include "platform/render/StateAnimator.h"
#include "train/FirstWheel.h"

namespace rc {

void slAnimator::onStart() {
    if (StateAnimator* a = anim.get()) a->play(animState);
}

void slAnimator::onPhysicsStep() {
    StateAnimator* a = anim.get();
    if (!a) return;
    const float r = firstWheelRpm(TU.get());
    // Standstill counts as direction 1.
    a->setFloat("direction", r < 0.f ? -1.f : 1.f);
    a->speed = std::fabs(r) * kSpeedPerRpm;
}

}  // namespace rc
