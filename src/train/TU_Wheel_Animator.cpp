/*
 * Starts the clip in loop mode, then sets its speed each physics step from the first wheel: 60 rpm
 * at a factor of 0.02 gives 1.2.
 */
#include "train/TU_Wheel_Animator.h"

#include "platform/render/Animation.h"
#include "train/FirstWheel.h"

namespace rc {

void TU_Wheel_Animator::onStart() {
    Animation* a = anim.get();
    if (!a) return;
    if (Animation::State* s = a->state(animName)) s->wrap = WrapMode::Loop;
    a->play(animName);
}

void TU_Wheel_Animator::onPhysicsStep() {
    Animation* a = anim.get();
    if (!a) return;
    if (Animation::State* s = a->state(animName)) s->speed = firstWheelRpm(TU.get()) * speed;
}

}  // namespace rc
