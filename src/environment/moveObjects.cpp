/*
 * Checks on a repeating timer how far the gameplay controller's player is from the origin and,
 * beyond kReach, passes it and the MGO nodes to WorldRelocation.
 */
#include "environment/moveObjects.h"

#include "environment/WorldRelocation.h"
#include "platform/core/Node.h"
#include "train/gpControl.h"

namespace rc {

void moveObjects::onStart() {
    every(kFirstCheck, kPeriod, [this] { RelocateUpdate(); });
}

void moveObjects::RelocateUpdate() {
    const gpControl* gp = gpControl::oo;
    Node* player = gp ? gp->player.get() : nullptr;
    if (!player || glm::length(player->position()) <= kReach) return;
    std::vector<Node*> listed;
    // Empty entries are dropped, so relocate receives no null nodes from this list.
    for (const Ref<Node>& object : MGO)
        if (object) listed.push_back(object.get());
    resetValue = WorldRelocation::offsetFor(player->position());
    WorldRelocation::relocate(resetValue, player, listed);
    shifted -= resetValue;
}

}  // namespace rc
