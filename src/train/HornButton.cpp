/*
 * Pointer events set a flag and start the horn; onFrame ramps the level and passes it to the sound
 * of whichever engine is driven at that moment.
 */
#include "train/HornButton.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "train/engineAudio.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

engineAudio* HornButton::drivenSound() {
    const gpControl* gp = gpControl::oo;
    const trainUnit* engine = gp ? gp->plrEngine.get() : nullptr;
    return engine ? dynamic_cast<engineAudio*>(engine->engSounds.get()) : nullptr;
}

void HornButton::pointerDown() {
    buttonPressed = true;
    if (engineAudio* s = drivenSound()) s->startHorn();
}

// The horn is not stopped here, because onFrame still has to fade it.
void HornButton::pointerUp() { buttonPressed = false; }

void HornButton::onFrame() {
    const float dt = static_cast<float>(Time::deltaTime());
    engineAudio* s = drivenSound();
    if (buttonPressed) {
        inputValue = std::clamp(inputValue + dt * inputSensitivity, 0.f, 1.f);
        if (s) s->setHorn(inputValue);
    } else if (inputValue != 0.f) {
        inputValue = std::clamp(inputValue - dt * returnSensitivity, 0.f, 1.f);
        if (s) {
            s->setHorn(inputValue);
            // The clamp lands the level on exactly 0, so stopHorn is sent once and later frames
            // skip this branch.
            if (inputValue == 0.f) s->stopHorn();
        }
    }
}

}  // namespace rc
