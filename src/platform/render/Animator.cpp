/*
 * Selects a pose by an integer parameter, advances its clock every frame and turns the tracked
 * nodes towards the sampled rotations. Changing the state parameter resets both the pose clock and
 * the blend clock.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {
namespace {

// Descends one path segment per pass, taking the first child whose name matches; a missing segment
// ends the walk with null.
Node* nodeAt(Node& root, std::string_view path) {
    Node* at = &root;
    while (at && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Node* next = nullptr;
        for (const auto& child : at->children())
            if (child->name() == name) {
                next = child.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// No keys give the identity rotation; times outside the keys hold the nearest end.
Quat rotationAt(const std::vector<Animator::Key>& keys, float t) {
    if (keys.empty()) return Quat(1.f, 0.f, 0.f, 0.f);
    if (t <= keys.front().time) return keys.front().rotation;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
            return glm::slerp(keys[i - 1].rotation, keys[i].rotation, f);
        }
    return keys.back().rotation;
}

}  // namespace

void Animator::setInteger(std::string_view name, int value) {
    auto it = ints_.find(name);
    if (it == ints_.end()) it = ints_.emplace(std::string(name), 0).first;
    // Setting the same value again must not restart the pose, so callers may repeat it every
    // frame. A first value of 0 also stops here, as an unset parameter already reads as 0.
    if (it->second == value) return;
    it->second = value;
    if (name == stateParameter) {
        time_ = 0.f;
        sinceChange_ = 0.f;
    }
}

int Animator::getInteger(std::string_view name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::onFrame() {
    // Speed scales the blend clock too: at speed 2, a 0.2 s blend takes 0.1 s.
    const float dt = static_cast<float>(Time::deltaTime()) * speed;
    time_ += dt;
    sinceChange_ += dt;
    const float blend = blendSeconds > 0.f ? std::min(1.f, sinceChange_ / blendSeconds) : 1.f;
    sample(blend);
}

void Animator::sample(float blend) {
    auto it = poses.find(getInteger(stateParameter));
    // A state without a pose leaves the nodes as they are.
    if (it == poses.end()) return;
    const Pose& pose = it->second;
    const float t = pose.length > 0.f ? std::fmod(time_, pose.length) : 0.f;
    for (const Track& track : pose.tracks)
        if (Node* n = nodeAt(node(), track.path)) {
            const Quat goal = rotationAt(track.keys, t);
            // Blending starts from the node's present rotation, so each call closes a share of the
            // remaining gap: 0.25 and then 0.5 leave 0.375 of it for a fixed goal.
            n->setLocalRotation(blend >= 1.f ? goal : glm::slerp(n->localRotation(), goal, blend));
        }
}

}  // namespace rc
