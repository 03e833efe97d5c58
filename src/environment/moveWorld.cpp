/*
 * Compares the object's distance with kReach and, beyond it, relocates the world by an offset
 * computed from the object's position.
 */
#include "environment/moveWorld.h"

#include "environment/WorldRelocation.h"
#include "platform/core/Node.h"

namespace rc {

void moveWorld::RelocateUpdate() {
    Node* player = playerTransform.get();
    if (!player || glm::length(player->position()) <= kReach) return;
    resetValue = WorldRelocation::offsetFor(player->position());
    WorldRelocation::relocate(resetValue, player);
    shifted -= resetValue;
}

}  // namespace rc
