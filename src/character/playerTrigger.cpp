/*
 * Shows the node in tapObj when a collider tagged "Player" enters and hides it on exit.
 */
#include "character/playerTrigger.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {

void playerTrigger::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("Player")) return;
    Node* target = tapObj.get();
    if (!target) return;
    const gpControl* gp = gpControl::oo;
    // The unit is looked up only for level type 2; a node without a unit or train still gets its
    // prompt.
    if (gp && gp->lvlType == 2)
        if (const trainUnit* unit = trainUnit::unitOf(&node()); unit && unit->unitsTrain && unit->unitsTrain->aiTrain) return;
    target->setActive(true);
}

void playerTrigger::onTriggerExit(Collider& other) {
    if (!other.node().compareTag("Player")) return;
    if (Node* target = tapObj.get()) target->setActive(false);
}

}  // namespace rc
