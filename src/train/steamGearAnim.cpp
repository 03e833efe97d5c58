/*
 * Sets the parameter once at start; without an animator nothing happens.
 */
#include "train/steamGearAnim.h"

#include "platform/render/StateAnimator.h"

namespace rc {

void steamGearAnim::onStart() {
    if (StateAnimator* a = anim.get()) a->setFloat("Speed", -1.f);
}

}  // namespace rc
