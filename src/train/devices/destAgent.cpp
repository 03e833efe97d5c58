/*
 * Hides the indicators at start for two level types; setUp stores the destination id, gives the
 * indicators the matching material and adjusts the level's counters.
 */
#include "train/devices/destAgent.h"

#include "game/lvlControl.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"
#include "train/gpControl.h"

namespace rc {

void destAgent::onStart() {
    const gpControl* gp = gpControl::oo;
    if (gp && (gp->lvlType == 0 || gp->lvlType == 2)) hideDA();
}

void destAgent::hideDA() {
    for (const Ref<MeshRenderer>& indicator : ind)
        if (MeshRenderer* renderer = indicator.get()) renderer->node().setActive(false);
}

void destAgent::setUp(int id) {
    did = id;
    lvlControl* level = lvlControl::oo;
    if (!level) return;
    // An id outside yardInd leaves the materials as they are, but it is still stored and counted.
    if (id >= 0 && id < static_cast<int>(level->yardInd.size()))
        for (const Ref<MeshRenderer>& indicator : ind)
            if (MeshRenderer* renderer = indicator.get()) renderer->setMaterial(level->yardInd[static_cast<std::size_t>(id)]);
    // Both counters move on each call, so a second setUp for the same car would count it twice.
    --level->yardLoads;
    ++level->spawnedCars;
}

}  // namespace rc
