/*
 * Ties a climb spot to the character and keeps the climb panel in step with it. Entering the
 * volume claims the character's `climb` field and starts the button routine; leaving it releases
 * the claim and sets `state` to 0, which ends the routine's loop. During a climb the claim is left
 * alone, and the character's own routine clears it at the end.
 */
#include "character/Climb.h"

#include "character/characterX.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/gpControl.h"
#include "train/trainDoorPart.h"

namespace rc {
namespace {

// Calls setActive only on a real change, since the routine comes here for each button on every
// physics step.
void show(const Ref<Node>& node, bool visible) {
    if (Node* n = node.get(); n && n->activeSelf() != visible) n->setActive(visible);
}

}  // namespace

void Climb::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("PlayerFacingTrigger")) return;
    characterX* player = characterX::oo;
    // The first spot keeps its claim: a second volume entered meanwhile is ignored.
    if (!player || player->isClimbing || player->climb) return;
    player->climb = this;
    if (gpControl* gp = gpControl::oo) gp->climbUIOn = true;
    startRoutine(buttons());
}

void Climb::onTriggerExit(Collider& other) {
    if (!other.node().compareTag("PlayerFacingTrigger")) return;
    characterX* player = characterX::oo;
    if (gpControl* gp = gpControl::oo) gp->climbUIOn = false;
    if (!player || player->isClimbing) return;
    if (player->climb.get() == this) player->climb.reset();
    state = 0;
}

void Climb::OperateDoor() {
    trainDoorPart* d = door.get();
    if (!d) return;
    if (d->isOpen) d->close();
    else d->open();
}

Routine Climb::buttons() {
    state = 1;
    if (gpControl* gp = gpControl::oo) gp->climbUIOn = true;
    while (state > 0) {
        if (gpControl* gp = gpControl::oo) {
            const characterX* player = characterX::oo;
            const trainDoorPart* d = door.get();
            bool closeDoor = false, openDoor = false, climbButtons = true;
            if (player && player->isClimbing) {
                climbButtons = false;
            } else if (d && d->move) {
                climbButtons = false;
            } else if (d && !d->isOpen) {
                openDoor = true;
                climbButtons = false;
            } else if (d) {
                closeDoor = true;
            }
            show(gp->btn_CloseDoor, closeDoor);
            show(gp->btn_OpenDoor, openDoor);
            // A spot without a door reaches this with `climbButtons` still true and shows its
            // climb button at once.
            show(gp->btn_ClimbUp, climbButtons && type == kUp);
            show(gp->btn_ClimbDown, climbButtons && type != kUp && type != kDoorOnly);
        }
        co_await nextPhysicsStep();
    }
}

}  // namespace rc
