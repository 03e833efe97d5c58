/*
 * Collects the objects that have to move together and shifts them all by the same offset in one
 * call, then moves the live particles found under them. Top-level objects are judged as a whole
 * first; only those that hold nothing tied to a world place are searched for tagged children.
 */
#include "environment/WorldRelocation.h"

#include <unordered_set>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WorldShift.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Terrain.h"

namespace rc {
namespace {

constexpr const char* kMoveTag = "move";

// One such component anywhere below the root is enough to move the whole root.
bool holdsWorldPlace(const Node& root) {
    return root.getComponentInChildren<RigidBody>(true) || root.getComponentInChildren<Collider>(true) ||
           root.getComponentInChildren<Camera>(true) || root.getComponentInChildren<ParticleSystem>(true) ||
           root.getComponentInChildren<Light>(true) || root.getComponentInChildren<AudioSource>(true) ||
           root.getComponentInChildren<Terrain>(true);
}

void collectTagged(Node& node, std::vector<Node*>& out) {
    if (node.destroyed()) return;
    if (node.compareTag(kMoveTag)) {
        out.push_back(&node);
        return;  // its children go with it
    }
    for (const auto& child : node.children()) collectTagged(*child, out);
}

}  // namespace

std::vector<Node*> WorldRelocation::movable(Node* player, const std::vector<Node*>& listed) {
    std::vector<Node*> out;
    if (player) out.push_back(player);
    for (Node* n : listed)
        if (n) out.push_back(n);
    for (const auto& root : Runtime::current().roots()) {
        if (root->destroyed()) continue;
        if (holdsWorldPlace(*root)) out.push_back(root.get());
        else collectTagged(*root, out);
    }
    return out;
}

void WorldRelocation::relocate(Vec3 r, Node* player, const std::vector<Node*>& listed) {
    // A zero offset would move nothing, so the scene search is spared.
    if (r == Vec3(0.f)) return;
    const std::vector<Node*> nodes = movable(player, listed);
    WorldShift::apply(nodes, -r);
    // A set, because one system can be reached through several nodes, for example when the player
    // is also a top-level object. Its particles would otherwise be shifted twice.
    std::unordered_set<ParticleSystem*> particles;
    for (Node* n : nodes) {
        std::vector<ParticleSystem*> found;
        n->getComponentsInChildren(found, true);
        particles.insert(found.begin(), found.end());
    }
    for (ParticleSystem* system : particles) system->translateParticles(-r);
}

}  // namespace rc
