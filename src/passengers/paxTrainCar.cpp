/*
 * Ties a passenger car to the platform it stands at and hands out its seats. Trigger callbacks
 * count colliders per platform volume: the first entry sets paxPL, platformSide and doorOUT, the
 * last exit clears paxPL. While paxPL is set, each physics step derives readyForBoarding from the
 * car's speed and the door flags that openDoors toggles.
 */
#include "passengers/paxTrainCar.h"

#include <algorithm>

#include "passengers/npcHuman.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxSeat.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "train/gpControl.h"
#include "train/trainDoorPart.h"
#include "train/trainUnit.h"

namespace rc {

void paxTrainCar::onStart() {
    seatsLeft = static_cast<int>(freeSeats.size());
    if (trainUnit* unit = TU.get()) unit->paxTC = this;
    // One handler serves every car: it captures nothing and acts on the car passed in, so it does
    // not depend on the car that installed it.
    if (!gpControl::passengerDoors)
        gpControl::passengerDoors = [](Component& car, int side) {
            if (auto* passengerCar = dynamic_cast<paxTrainCar*>(&car)) passengerCar->openDoors(side);
        };
}

void paxTrainCar::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag(paxPlatform::kTriggerTag)) return;
    // Every collider of the car meets the volume; the car enters with the first of them.
    if (++inside[&other] > 1) return;
    Node* holder = other.node().parent();
    paxPlatform* platform = holder ? holder->getComponent<paxPlatform>() : nullptr;
    if (!platform) return;
    paxPL = platform;
    if (std::find(platform->paxTCList.begin(), platform->paxTCList.end(), Ref<paxTrainCar>(this)) == platform->paxTCList.end())
        platform->paxTCList.emplace_back(this);
    const Node* corner = platform->farCorner.get();
    if (!corner || doorOUT_L.empty() || doorOUT_R.empty() || !doorOUT_L[0] || !doorOUT_R[0]) return;
    const int alg = TU ? TU->alg : 1;
    const Vec3 far = corner->position();
    // platformSide becomes alg when the right door points are nearer and -alg when the left ones
    // are; a tie goes to the left. atPlatformCheck compares against the same signs.
    if (glm::distance(doorOUT_L[0]->position(), far) > glm::distance(doorOUT_R[0]->position(), far)) {
        doorOUT = doorOUT_R;
        platformSide = alg;
    } else {
        doorOUT = doorOUT_L;
        platformSide = -alg;
    }
    // Passengers walk at platform level.
    for (const Ref<Node>& point : doorOUT)
        if (Node* p = point.get()) {
            Vec3 at = p->position();
            at.y = far.y;
            p->setPosition(at);
        }
}

void paxTrainCar::onTriggerExit(Collider& other) {
    if (!other.node().compareTag(paxPlatform::kTriggerTag)) return;
    auto it = inside.find(&other);
    // With three colliders inside, the count goes 3, 2, 1, 0 and only the step to 0 means the car
    // has left. An exit with no recorded entry is ignored.
    if (it == inside.end() || --it->second > 0) return;
    inside.erase(it);
    if (paxPlatform* platform = paxPL.get()) platform->forget(this);
    paxPL.reset();
}

void paxTrainCar::onPhysicsStep() {
    if (paxPL) atPlatformCheck();
}

void paxTrainCar::atPlatformCheck() {
    const trainUnit* unit = TU.get();
    const RigidBody* rb = unit ? unit->RB.get() : nullptr;
    const int alg = unit ? unit->alg : 1;
    // Without a unit or a rigid body the car does not count as standing, so nobody can board.
    const bool standing = rb && glm::length(rb->velocity()) < kStandingSpeed;
    readyForBoarding = standing && ((doorOpenR && platformSide == alg) || (doorOpenL && platformSide == -alg));
}

// Destroyed seats are purged first so the pick cannot land on one. The chosen seat leaves
// freeSeats, which keeps two passengers off it. When none is free, pax.seat stays as it was.
void paxTrainCar::assignSeat(npcHuman& pax) {
    std::erase_if(freeSeats, [](const Ref<paxSeat>& s) { return s.empty(); });
    if (freeSeats.empty()) return;
    const int pick = Random::range(0, static_cast<int>(freeSeats.size()));
    pax.seat = freeSeats[static_cast<std::size_t>(pick)];
    freeSeats.erase(freeSeats.begin() + pick);
}

void paxTrainCar::vacateSeat(npcHuman& pax) {
    // Only a live seat goes back, so a second call adds no duplicate.
    if (pax.seat) freeSeats.push_back(pax.seat);
    pax.seat.reset();
}

void paxTrainCar::openDoors(int side) {
    // Each door flips by its own state and the flag follows the last door handled. A side with no
    // doors keeps its flag false and so is not ready for boarding.
    auto toggle = [](std::vector<Ref<trainDoorPart>>& doors, bool& flag) {
        for (const Ref<trainDoorPart>& ref : doors)
            if (trainDoorPart* door = ref.get()) {
                if (door->isOpen) {
                    door->close();
                    flag = false;
                } else {
                    door->open();
                    flag = true;
                }
            }
    };
    if (side == 1) toggle(doorsR0, doorOpenR);
    else if (side == -1) toggle(doorsL0, doorOpenL);
}

void paxTrainCar::forget(const npcHuman* pax) {
    std::erase_if(paxOnBoard, [pax](const Ref<npcHuman>& r) { return r.empty() || r.get() == pax; });
}

}  // namespace rc
