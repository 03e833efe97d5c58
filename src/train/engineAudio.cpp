/*
 * Drives an engine's sounds from the state of its unit. Two repeating checks started in onStart do
 * the work: one sets the pitch and volume of the running sound, the other turns changes of the
 * brake demand into a fading hiss. The bell and horn methods act at once and share no state with
 * the checks.
 */
#include "train/engineAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "train/trainUnit.h"

namespace rc {

void engineAudio::onStart() {
    if (AudioSource* s = sndEngine.get()) s->play();
    engineTimer_ = every(0.0, kCheckPeriod, [this] { engineSound(); });
    every(0.0, kCheckPeriod, [this] { airBrakeSound(); });
}

void engineAudio::engineSound() {
    trainUnit* u = unit.get();
    AudioSource* s = sndEngine.get();
    if (!u || !s) return;
    if (!steam) {
        s->pitch = std::fabs(u->tAxis) * 0.5f + 1.f;
    } else {
        WheelCollider* wc = u->wheels.empty() ? nullptr : u->wheels.front().wc.get();
        const float r = wc ? std::fabs(wc->rpm()) : 0.f;
        if (r > kSteamStandRpm) {
            s->volume = 1.f;
            // At 100 rpm the pitch is 1, at 300 rpm it is 2.
            s->pitch = r / 200.f + 0.5f;
        } else if (u->speed <= 0.5f || r < kSteamStandRpm) {
            s->volume = 0.f;
        } else {
            s->volume = 1.f;
            s->pitch = u->speed / 20.f + 0.5f;
        }
    }
    // The check cancels its own timer, and the 0 left in engineTimer_ is what engineCheckRunning
    // reads as ended.
    if (u->derailed) {
        s->stop();
        cancelTimer(engineTimer_);
        engineTimer_ = 0;
    }
}

void engineAudio::airBrakeSound() {
    trainUnit* u = unit.get();
    if (!u) return;
    const float change = u->bAxis - lastBrake;
    lastBrake = u->bAxis;
    // Either direction of brake movement adds air, and several movements in a row add up to at
    // most 1.
    if (change != 0.f) airFlowLevel = std::min(airFlowLevel + std::fabs(change), 1.f);
    if (AudioSource* s = sndAirbrake.get()) {
        if (airFlowLevel > 0.f) {
            // Doubling keeps the hiss at full volume until the level drops below 0.5; a level of
            // 0.3 plays at 0.6.
            s->volume = std::clamp(2.f * airFlowLevel, 0.f, 1.f);
            if (!s->isPlaying()) s->play();
        } else if (s->isPlaying()) {
            s->stop();
        }
    }
    // Whole tenths, so ten checks after a full movement the level is exactly 0 again.
    airFlowLevel = std::max(std::round((airFlowLevel - kAirFade) * 1000.f) / 1000.f, 0.f);
}

void engineAudio::setBell() {
    AudioSource* s = sndBell.get();
    if (!s) return;
    if (s->isPlaying())
        s->stop();
    else
        s->play();
}

void engineAudio::startHorn() {
    if (AudioSource* s = sndHorn.get()) s->play();
}

void engineAudio::setHorn(float str) {
    if (AudioSource* s = sndHorn.get()) s->volume = std::clamp(str, 0.f, 1.f);
}

void engineAudio::stopHorn() {
    if (AudioSource* s = sndHorn.get()) s->stop();
}

}  // namespace rc
