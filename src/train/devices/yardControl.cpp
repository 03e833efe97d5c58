#include "train/devices/yardControl.h"

#include "game/lvlControl.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/devices/destAgent.h"

namespace rc {
namespace {

// The marker of the unit a collider belongs to (colliders sit on child nodes of the unit).
destAgent* markerOf(Collider& collider) { return collider.node().getComponentInParent<destAgent>(); }

}  // namespace

void yardControl::onTriggerEnter(Collider& other) {
    destAgent* marker = markerOf(other);
    if (!marker || marker->did != yardID) return;
    if (lvlControl* level = lvlControl::oo) ++level->yardLoads;
}

void yardControl::onTriggerExit(Collider& other) {
    destAgent* marker = markerOf(other);
    if (!marker || marker->did != yardID) return;
    if (lvlControl* level = lvlControl::oo) --level->yardLoads;
}

}  // namespace rc
