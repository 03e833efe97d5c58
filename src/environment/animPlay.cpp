/*
 * Sets looping once at start and reapplies the clip's speed every frame, so later changes to
 * `speed` take effect.
 */
#include "environment/animPlay.h"

namespace rc {

void animPlay::onStart() {
    if (anim) anim->setWrapMode(WrapMode::Loop);
}

void animPlay::onFrame() {
    if (!anim) return;
    if (Animation::State* state = anim->state(animName)) state->speed = speed;
}

}  // namespace rc
