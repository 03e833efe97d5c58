/*
 * Mutes the listener on creation and restores full volume after kSilence seconds.
 */
#include "environment/delayAudio.h"

#include "platform/audio/AudioListener.h"

namespace rc {

void delayAudio::onCreate() {
    AudioListener::setVolume(0.f);
    after(kSilence, [] { AudioListener::setVolume(1.f); });
}

}  // namespace rc
