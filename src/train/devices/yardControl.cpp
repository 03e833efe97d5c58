#include "train/devices/yardControl.h"

#include <algorithm>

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
    // Cars destroyed while inside never leave; their entries read empty and go.
    std::erase_if(inside, [](const Occupant& o) { return o.marker.empty(); });
    auto it = std::find_if(inside.begin(), inside.end(), [&](const Occupant& o) { return o.marker == marker; });
    if (it != inside.end()) {
        ++it->colliders;
        return;
    }
    inside.push_back({marker, 1});
    if (lvlControl* level = lvlControl::oo) ++level->yardLoads;
}

void yardControl::onTriggerExit(Collider& other) {
    destAgent* marker = markerOf(other);
    if (!marker) return;
    // A car counts out by the entry it came in with, even if its destination changed meanwhile.
    auto it = std::find_if(inside.begin(), inside.end(), [&](const Occupant& o) { return o.marker == marker; });
    if (it == inside.end()) return;
    if (--it->colliders > 0) return;
    inside.erase(it);
    if (lvlControl* level = lvlControl::oo) --level->yardLoads;
}

}  // namespace rc
