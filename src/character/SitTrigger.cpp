/*
 * Seats the character when it enters the volume and stands it up when it leaves.
 */
#include "character/SitTrigger.h"

#include "character/characterX.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"

namespace rc {

void SitTrigger::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("Player")) return;
    // The fallback also covers an entry that comes before onStart has filled in the height.
    if (characterX* player = characterX::oo) player->SitDown(height == 0.f ? kDefaultHeight : height);
}

void SitTrigger::onTriggerExit(Collider& other) {
    if (!other.node().compareTag("Player")) return;
    if (characterX* player = characterX::oo) player->StandUp();
}

}  // namespace rc
