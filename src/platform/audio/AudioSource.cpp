/*
 * Keeps the playback state of each source in plain fields and runs its clock without asking a
 * sound device. Calls such as play() and setTime() only change these fields and raise a restart
 * flag; the audio system later calls advance() and then carries the result over to its own voices.
 * Sources register themselves in a shared list that the audio system walks.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Node.h"

namespace rc {
namespace {

std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> list;
    return list;
}

void release(AudioSource::Voice& voice) {
    // The handle goes back first, so the back end has let go of the clip's buffer before the reset
    // below may destroy the clip.
    if (voice.handle != 0)
        if (AudioSystem* system = AudioSystem::current()) system->releaseHandle(voice.handle);
    voice = AudioSource::Voice{};
}

}  // namespace

AudioSource::AudioSource() {
    slot_ = sources().size();
    sources().push_back(this);
}

AudioSource::~AudioSource() {
    auto& list = sources();
    // Removal in constant time: the last source moves into the freed slot and learns its new
    // index. List order is therefore not stable.
    list[slot_] = list.back();
    list[slot_]->slot_ = slot_;
    list.pop_back();
    release(main_);
    for (Voice& v : oneShots_) release(v);
}

const std::vector<AudioSource*>& AudioSource::all() { return sources(); }

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    // The voice holds its own reference, so assigning another clip to the source changes nothing
    // until the next play().
    main_.clip = clip;
    main_.time = 0;
    main_.restart = true;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    main_.time = 0;
    // Without a clip the next sync stops the voice, but its handle stays for reuse.
    main_.clip = nullptr;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::setTime(double seconds) {
    // Prefers the clip being played over the assigned one; with neither, the time can only be 0.
    const double length = main_.clip ? main_.clip->length() : clip ? clip->length() : 0.0;
    time_ = std::clamp(seconds, 0.0, length);
    main_.time = time_;
    main_.restart = playing_;
}

void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    Voice v;
    v.clip = std::move(oneShot);
    v.volumeScale = std::max(0.f, volumeScale);
    v.restart = true;
    oneShots_.push_back(std::move(v));
}

float AudioSource::effectivePitch() const { return std::clamp(pitch, kMinPitch, kMaxPitch); }

float AudioSource::audibleGain() const {
    if (AudioListener::pause()) return 0.f;
    float gain = std::clamp(volume, 0.f, 1.f) * AudioListener::volume();
    if (positional) {
        const float ref = std::max(1e-3f, minDistance);
        const float far = std::max(ref, maxDistance);
        const float d = std::clamp(glm::length(node().position() - AudioListener::position()), ref, far);
        // Equals ref / d: with a minimum distance of 1 m, a source 4 m away gets a gain of 0.25.
        gain *= ref / (ref + (d - ref));  // inverse distance with a roll-off of 1
    }
    return gain;
}

void AudioSource::advance(double seconds) {
    // A paused source holds its one-shots too, not just its main clip.
    if (seconds <= 0 || AudioListener::pause() || paused_) return;
    const double step = seconds * effectivePitch();
    if (playing_ && !paused_ && main_.clip) {
        const double length = main_.clip->length();
        time_ += step;
        if (time_ >= length) {
            if (loop && length > 0) {
                // Keeps the overshoot: a 2 s loop at 1.9 s stepped by 0.25 s continues at 0.15 s.
                time_ = std::fmod(time_, length);
            } else {
                stop();
            }
        }
        main_.time = time_;
    }
    for (Voice& v : oneShots_) v.time += step;
    std::erase_if(oneShots_, [](Voice& v) {
        if (v.clip && v.time < v.clip->length()) return false;
        release(v);
        return true;
    });
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    for (Voice& v : oneShots_) release(v);
    oneShots_.clear();
}

}  // namespace rc
