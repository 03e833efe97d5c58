/*
 * Fills a platform with passengers as the player's train comes near and empties it once the engine
 * driven last is far off, both decided per frame from distances to this node. Spawned passengers
 * sit in paxOnPlatform and point back through paxPL, while the forget overloads take passengers
 * and cars out of the lists. Platforms register in one static list from onCreate to onDestroy.
 */
#include "passengers/paxPlatform.h"

#include <algorithm>

#include "camera/PlayerStandIn.h"
#include "game/DATA.h"
#include "passengers/npcHuman.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Animator.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

// The player drives: from a cab or by remote control. Scenes without a character count driving
// as having an engine in hand.
bool playerDriving(const gpControl& gp) {
    if (const PlayerStandIn* player = PlayerStandIn::oo) return player->inCab || player->remote;
    return static_cast<bool>(gp.plrEngine);
}

}  // namespace

// A function-local static exists before the first platform registers, whatever the order of static
// initialisation.
std::vector<paxPlatform*>& paxPlatform::platforms() {
    static std::vector<paxPlatform*> list;
    return list;
}

void paxPlatform::onCreate() { platforms().push_back(this); }

void paxPlatform::onDestroy() { std::erase(platforms(), this); }

void paxPlatform::onFrame() {
    gpControl* gp = gpControl::oo;
    if (!gp) return;
    const Vec3 here = node().position();
    if (!initialised && id != kEndOfLine && playerDriving(*gp) && gp->plrTrain && !gp->plrTrain->units.empty()) {
        if (const trainUnit* first = gp->plrTrain->units.front().get();
            first && glm::distance(first->node().position(), here) < kSpawnDistance) {
            spawnPassengers();
            initialised = true;
        }
    }
    // With filling below 500 m and emptying above 1000 m, a train at 700 m changes neither state,
    // so passengers do not flicker at a single threshold.
    if (DATA::oo && initialised && gp->lvlType == 0) {
        const trainUnit* last = gp->lastPTE.get();
        if (last && glm::distance(last->node().position(), here) > kDespawnDistance) {
            for (const Ref<npcHuman>& pax : paxOnPlatform)
                if (npcHuman* p = pax.get()) {
                    p->paxPL.reset();  // already counted off here
                    destroy(&p->node());
                    --waitingPax;
                }
            initialised = false;
            paxOnPlatform.clear();
        }
    }
}

Vec3 paxPlatform::randomPointOnPlatform() const {
    const Node* corner = farCorner.get();
    if (!corner) return node().position();
    const Vec3 far = corner->localPosition();
    // The rectangle runs from the parent's origin to the corner, in the parent's space. A corner
    // at x = 10 gives x from 0.5 to 9.5; the height is the corner's own.
    const Vec3 local(Random::range(kEdgeMargin, far.x - kEdgeMargin), far.y, Random::range(kEdgeMargin, far.z - kEdgeMargin));
    const Node* space = corner->parent();
    return space ? space->transformPoint(local) : local;
}

void paxPlatform::spawnPassengers() {
    if (npcLibrary.empty()) return;
    for (int i = 0; i < kSpawnCount; ++i) {
        const Prefab* figure = npcLibrary[static_cast<std::size_t>(Random::range(0, static_cast<int>(npcLibrary.size())))];
        // A null entry uses up its turn, so fewer than kSpawnCount passengers may appear.
        if (!figure) continue;
        Node* made = instantiate(*figure, randomPointOnPlatform(), node().rotation());
        npcHuman* pax = made ? made->getComponentInChildren<npcHuman>() : nullptr;
        if (!pax) continue;
        paxOnPlatform.emplace_back(pax);
        made->setParent(&node());
        pax->setState(0);
        pax->paxPL = this;
        pax->stayOnBoardPLID = id;
    }
}

void paxPlatform::forget(const npcHuman* pax) {
    std::erase_if(paxOnPlatform, [pax](const Ref<npcHuman>& r) { return r.empty() || r.get() == pax; });
}

// A car is withdrawn here by its own onTriggerExit once it has left the volume.
void paxPlatform::forget(const paxTrainCar* car) {
    std::erase_if(paxTCList, [car](const Ref<paxTrainCar>& r) { return r.empty() || r.get() == car; });
}

}  // namespace rc
