/*
 * Trigger events note which wagon stands under the chute; each physics step then tests that wagon,
 * loads it by one step and switches coal and dust to match. The held reference is the link between
 * the two.
 */
#include "train/coalLoader.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "train/CoalLoad.h"
#include "train/LoadManager.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

CoalLoad* freightTriggerOf(Collider& other) {
    if (!other.node().compareTag(CoalLoad::kTag)) return nullptr;
    return other.node().getComponent<CoalLoad>();
}

// The wagon may be loaded now: standing (by its unit's speed) and not yet full.
bool canLoad(const CoalLoad& wagon) {
    // LoadManager makes the same tests before it changes the load; here they decide whether coal
    // is shown. A wagon without a unit counts as standing. The step that fills the wagon still
    // shows coal, and the next one stops it.
    const LoadManager* manager = wagon.loadManager.get();
    if (!manager) return false;
    const trainUnit* unit = manager->tu.get();
    const bool still = !unit || unit->speed < LoadManager::kStillSpeed;
    return still && manager->load < 1.f;
}

}  // namespace

void coalLoader::onStart() {
    if (ParticleSystem* coal = ps_CoalDispenser.get()) coal->stop();
}

void coalLoader::onTriggerEnter(Collider& other) {
    if (CoalLoad* wagon = freightTriggerOf(other)) coalLoad = wagon;
}

void coalLoader::onTriggerExit(Collider& other) {
    if (!freightTriggerOf(other)) return;
    // The dust goes off before the reference is dropped, since showCoal reaches the wagon only
    // through it.
    if (CoalLoad* held = coalLoad.get()) held->LoadDustEffect(false);
    coalLoad.reset();
}

void coalLoader::onPhysicsStep() {
    if (forceOn) {
        // A wagon below gets its dust effect here too, though its load does not change.
        showCoal(true);
        return;
    }
    CoalLoad* wagon = coalLoad.get();
    if (wagon && canLoad(*wagon)) {
        wagon->LoadFreight();
        showCoal(true);
    } else {
        showCoal(false);
    }
}

bool coalLoader::coalFalling() const {
    const ParticleSystem* coal = ps_CoalDispenser.get();
    return coal && coal->isPlaying();
}

void coalLoader::showCoal(bool on) {
    if (ParticleSystem* coal = ps_CoalDispenser.get(); coal && coal->isPlaying() != on) {
        if (on) coal->play();
        else coal->stop();
    }
    if (CoalLoad* wagon = coalLoad.get()) wagon->LoadDustEffect(on);
}

}  // namespace rc
