/*
 * Keeps a list of playback states parallel to the clip list, where index i in one matches index i
 * in the other, and turns a playing state's time into node poses. Frames advance the time first
 * and then sample, while play() samples at once so the new pose shows without waiting for a frame.
 * Entry points that change or read states by clip first call ensureStates() to keep the two lists
 * the same length.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {
namespace {

// The pose of a track at `time`: linear between keys, held before the first and after the last.
Animation::Key poseAt(const Animation::Track& track, float time) {
    // Needs at least one key, which sample() ensures by skipping empty tracks.
    const auto& keys = track.keys;
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // Time is now strictly between the first and last key, so the first later key exists and has
    // one before it. With keys at 1 s and 3 s, time 1.5 gives t = 0.25.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Animation::Key& k) { return t < k.time; });
    const Animation::Key& b = *next;
    const Animation::Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float t = span > 0.f ? (time - a.time) / span : 1.f;
    return {time, a.position + (b.position - a.position) * t, math::slerp(a.rotation, b.rotation, t)};
}

}  // namespace

float Animation::Clip::length() const {
    float length = 0.f;
    for (const Track& track : tracks)
        if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
    return length;
}

void Animation::ensureStates() {
    // A changed clip count rebuilds every state, which resets times and speeds, stops playback and
    // invalidates pointers handed out by state().
    if (states_.size() == clips.size()) return;
    states_.clear();
    for (const Clip& clip : clips) states_.push_back({clip.name, 0.f, 1.f, wrapMode, false});
}

void Animation::setWrapMode(WrapMode mode) {
    wrapMode = mode;
    ensureStates();
    for (State& s : states_) s.wrap = mode;
}

Animation::State* Animation::state(std::string_view name) {
    ensureStates();
    for (State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animation::play(std::string_view name) {
    State* wanted = state(name.empty() ? std::string_view(defaultClip) : name);
    // An unknown name returns before anything is stopped, so the current clip plays on.
    if (!wanted) return false;
    for (State& s : states_) s.playing = false;
    wanted->playing = true;
    // Backwards playback has to begin at the end; the state's offset in states_ is also its clip's
    // index.
    wanted->time = wanted->speed < 0.f ? clips[static_cast<std::size_t>(wanted - states_.data())].length() : 0.f;
    sample();
    return true;
}

void Animation::stop() {
    ensureStates();
    for (State& s : states_) s.playing = false;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

void Animation::sample() {
    ensureStates();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (!states_[i].playing) continue;
        for (const Track& track : clips[i].tracks) {
            if (track.keys.empty()) continue;
            Node* target = track.path.empty() ? &node() : node().find(track.path);
            if (!target) continue;
            const Key pose = poseAt(track, states_[i].time);
            if (track.position) target->setLocalPosition(pose.position);
            if (track.rotation) target->setLocalRotation(pose.rotation);
        }
    }
}

void Animation::onStart() {
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

void Animation::onFrame() {
    ensureStates();
    const float dt = static_cast<float>(Time::deltaTime());
    for (std::size_t i = 0; i < states_.size(); ++i) {
        State& s = states_[i];
        if (!s.playing) continue;
        const float length = clips[i].length();
        s.time += dt * s.speed;
        if (s.wrap == WrapMode::Loop) {
            // Floor also wraps negative times: with length 2, a time of 2.5 becomes 0.5 and -0.5
            // becomes 1.5.
            s.time = length > 0.f ? s.time - std::floor(s.time / length) * length : 0.f;
        } else if ((s.speed > 0.f && s.time >= length) || (s.speed < 0.f && s.time <= 0.f)) {
            s.time = std::clamp(s.time, 0.f, length);
            // The end pose must be applied before the flag is cleared, because sample() skips
            // stopped states.
            sample();
            s.playing = false;
        }
    }
    sample();
}

}  // namespace rc
