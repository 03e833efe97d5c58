/*
 * Loops the named clip from the start, then rescales its speed each physics step: 100 rpm gives
 * 1.3, and negative rpm a negative speed.
 */
#include "train/slAnimation.h"

#include "platform/render/Animation.h"
#include "train/FirstWheel.h"

namespace rc {

void slAnimation::onStart() {
    Animation* a = anim.get();
    if (!a) return;
    if (Animation::State* s = a->state(animName)) s->wrap = WrapMode::Loop;
    a->play(animName);
}

void slAnimation::onPhysicsStep() {
    Animation* a = anim.get();
    if (!a) return;
    if (Animation::State* s = a->state(animName)) s->speed = firstWheelRpm(TU.get()) * kSpeedPerRpm;
}

}  // namespace rc
