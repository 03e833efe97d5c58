/*
 * Counts the persons inside a volume and works its door from that count, opening on entry and
 * closing on the last exit.
 */
#include "character/DoorController.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/trainDoorPart.h"

namespace rc {
namespace {

bool person(const Collider& c) { return c.node().compareTag("PlayerFacingTrigger") || c.node().compareTag("NPC"); }

}  // namespace

void DoorController::onTriggerEnter(Collider& other) {
    if (!person(other)) return;
    if (trainDoorPart* door = trainDoor.get(); door && !door->isOpen) door->open();
    ++personCount;
}

void DoorController::onTriggerExit(Collider& other) {
    if (!person(other)) return;
    const int before = personCount--;
    // Tests the count before the decrement: of two persons, the first to leave reads 2, the second
    // reads 1 and closes the door.
    if (before == 1)
        if (trainDoorPart* door = trainDoor.get(); door && door->isOpen) door->close();
}

}  // namespace rc
