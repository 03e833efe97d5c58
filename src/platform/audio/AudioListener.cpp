/*
 * Keeps a process-wide list of listeners plus the shared pause flag and volume. Listeners add and
 * remove themselves in their constructor and destructor, and the ear position is looked up from
 * that list at each call, so enabling or destroying one takes effect at once.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/core/Node.h"

namespace rc {
namespace {

struct Global {
    bool paused = false;
    float volume = 1.f;
    std::vector<AudioListener*> listeners;
};

Global& global() {
    static Global g;
    return g;
}

}  // namespace

AudioListener::AudioListener() { global().listeners.push_back(this); }
AudioListener::~AudioListener() { std::erase(global().listeners, this); }

// Goes in construction order: with two enabled listeners the older one wins.
AudioListener* AudioListener::active() {
    for (AudioListener* l : global().listeners)
        if (!l->destroyed() && l->isActiveAndEnabled()) return l;
    return nullptr;
}

Vec3 AudioListener::position() {
    const AudioListener* l = active();
    return l ? l->node().position() : Vec3(0.f);
}

Quat AudioListener::rotation() {
    const AudioListener* l = active();
    return l ? l->node().rotation() : math::identity();
}

void AudioListener::setPause(bool paused) { global().paused = paused; }
bool AudioListener::pause() { return global().paused; }
// Limited here, so readers can multiply by it without checking: 1.5 is stored as 1.
void AudioListener::setVolume(float v) { global().volume = std::clamp(v, 0.f, 1.f); }
float AudioListener::volume() { return global().volume; }

}  // namespace rc
