/*
 * Poses child nodes from keyframed tracks by wrapping a clock over the current state's loop.
 * play() picks the state and resolves one target per track, and sample() then walks tracks and
 * targets by the same index. Each frame advance() moves the clock and samples again, blending the
 * two keys around the current time. Until play() has succeeded once, no state is current and both
 * advance() and sample() do nothing.
 */
#include "platform/render/StateAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {
namespace {

// Needs at least one key, which sample() ensures by skipping empty tracks. Times outside the keys
// hold the first or last pose, so the end of a loop isn't blended back into its start.
StateAnimator::Key at(const std::vector<StateAnimator::Key>& keys, float t) {
    if (keys.size() == 1 || t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // The early returns leave t strictly between the first and last key times, so both neighbours
    // exist. With keys at 1 s and 3 s and t = 1.5, f is 0.25.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const StateAnimator::Key& k) { return v < k.time; });
    const StateAnimator::Key& b = *next;
    const StateAnimator::Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0.f ? (t - a.time) / span : 0.f;
    return {t, a.position + (b.position - a.position) * f, math::slerp(a.rotation, b.rotation, f)};
}

}  // namespace

bool StateAnimator::play(std::string_view name) {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            current_ = static_cast<int>(i);
            time_ = 0.f;
            targets_.clear();
            for (const Track& track : states[i].tracks)
                targets_.emplace_back(track.path.empty() ? &node() : node().find(track.path));
            sample();
            return true;
        }
    return false;
}

void StateAnimator::setFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
}

float StateAnimator::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.f : it->second;
}

bool StateAnimator::hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

void StateAnimator::setInteger(std::string_view name, int value) {
    auto it = ints_.find(name);
    if (it == ints_.end())
        ints_.emplace(std::string(name), value);
    else
        it->second = value;
}

int StateAnimator::getInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void StateAnimator::advance(float dt) {
    const State* s = current();
    if (!s || s->length <= 0.f) return;
    float rate = speed;
    // A parameter the state names but nobody has set yet leaves the rate alone.
    for (const std::string& p : s->speedParameters)
        if (hasFloat(p)) rate *= getFloat(p);
    // fmod keeps the sign of its dividend, so backward playback needs the extra step: with length
    // 2, time 0.5 and a move of -0.75, -0.25 becomes 1.75.
    time_ = std::fmod(time_ + dt * rate, s->length);
    if (time_ < 0.f) time_ += s->length;
    sample();
}

void StateAnimator::sample() {
    const State* s = current();
    if (!s) return;
    for (std::size_t i = 0; i < s->tracks.size() && i < targets_.size(); ++i) {
        const Track& track = s->tracks[i];
        Node* n = targets_[i].get();
        if (!n || track.keys.empty()) continue;
        const Key k = at(track.keys, time_);
        if (track.position && track.rotation)
            n->setLocalPose(k.position, k.rotation);
        else if (track.position)
            n->setLocalPosition(k.position);
        else if (track.rotation)
            n->setLocalRotation(k.rotation);
    }
}

void StateAnimator::onFrame() { advance(static_cast<float>(Time::deltaTime())); }

}  // namespace rc
