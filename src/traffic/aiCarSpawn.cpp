/*
 * Spawns road cars at one point on a timer that rearms itself after every attempt, whether or not
 * a car was made. A new car is entered in its first waypoint's inbound list and in the shared
 * register, whose count then limits all spawn points together.
 */
#include "traffic/aiCarSpawn.h"

#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "traffic/FPS.h"
#include "traffic/aiCarDriver.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficGeneral.h"
#include "traffic/aiTrafficIntersection.h"

namespace rc {

void aiCarSpawn::onStart() {
    if (const aiCarWaypoint* first = firstWP.get()) node().lookAt(first->position());
    after(Random::range(0.1f, 10.f), [this] { spawnCar(); });
}

void aiCarSpawn::spawnCar() {
    aiCarWaypoint* first = firstWP.get();
    const aiTrafficIntersection* crossing = first && first->IN ? first->intersection.get() : nullptr;
    const bool busy = crossing && crossing->inboundCount() > kBusyIntersection;
    aiTrafficGeneral* general = aiTrafficGeneral::instance;
    if (first && !busy && general && !aiCarLibrary.empty()) {
        const float fps = FPS::oo ? FPS::oo->currentFPS : 0.f;
        // With 30 cars alive, 35 frames per second allows another and 20 does not; without a frame
        // counter the rate is 0, so the lower cap applies.
        if ((fps >= kFastFPS && general->totalCars < kCapFast) || general->totalCars < kCapSlow) {
            const Prefab* model = aiCarLibrary[static_cast<std::size_t>(Random::range(0, static_cast<int>(aiCarLibrary.size())))];
            Node* made = model ? instantiate(*model, node().position(), node().rotation()) : nullptr;
            if (aiCarDriver* car = made ? made->getComponent<aiCarDriver>() : nullptr) {
                car->nextWP = first;
                first->addInbound(car);
                // The count and the list grow together here and shrink together when a car reaches
                // a dead end.
                general->totalCars += 1;
                general->allCars.emplace_back(car);
            } else if (made) {
                destroy(made);
            }
        }
    }
    after(Random::range(2.f, 5.f), [this] { spawnCar(); });
}

}  // namespace rc
