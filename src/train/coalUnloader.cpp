/*
 * Holds the wagon whose freight trigger entered and, each physics step, takes one load step from
 * it while it stands and has load left.
 */
#include "train/coalUnloader.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/CoalLoad.h"
#include "train/LoadManager.h"
#include "train/trainUnit.h"

namespace rc {

void coalUnloader::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag(CoalLoad::kTag)) return;
    coalLoad = other.node().getComponent<CoalLoad>();
}

void coalUnloader::onTriggerExit(Collider& other) {
    if (!other.node().compareTag(CoalLoad::kTag)) return;
    // After the reset the physics step can no longer reach this wagon, so its dust is stopped
    // first.
    if (CoalLoad* held = coalLoad.get()) held->LoadDustEffect(false);
    coalLoad.reset();
}

void coalUnloader::onPhysicsStep() {
    CoalLoad* wagon = coalLoad.get();
    if (!wagon) return;
    const LoadManager* manager = wagon->loadManager.get();
    const trainUnit* unit = manager ? manager->tu.get() : nullptr;
    const bool still = !unit || unit->speed < LoadManager::kStillSpeed;
    // The load is tested before the step, so going from 0.01 to 0 still shows dust and the next
    // step ends it.
    if (manager && still && manager->load > 0.f) {
        wagon->UnloadFreight();
        wagon->LoadDustEffect(true);
    } else {
        wagon->LoadDustEffect(false);
    }
}

}  // namespace rc
