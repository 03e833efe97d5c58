/*
 * Moves the player to a point held by the unit this node resolves to, then deactivates the node
 * itself.
 */
#include "character/reposPlayer.h"

#include "character/characterX.h"
#include "platform/core/Node.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {

void reposPlayer::enterCab() {
    const trainUnit* unit = trainUnit::unitOf(&node());
    if (!unit) return;
    // `exit` wins when `reverseCab` is also set.
    const Node* at = exit ? unit->exitPos.get() : reverseCab ? unit->cabPosR.get() : unit->cabPos.get();
    if (at) {
        // The walking character lands on the floor or the ground below the point.
        if (characterX* walker = characterX::oo) walker->placeAt(walker->floorBelow(at->position()), at->rotation());
        else if (PlayerStandIn* player = PlayerStandIn::oo) player->placeAt(at->position(), at->rotation());
        else if (gpControl* gp = gpControl::oo)
            if (Node* p = gp->player.get()) p->setPose(at->position(), at->rotation());
    }
    // Reached even when the chosen point is null; only a failed unit lookup leaves the node
    // active.
    node().setActive(false);
}

}  // namespace rc
