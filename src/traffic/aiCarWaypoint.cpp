/*
 * Keeps the list of cars heading to a waypoint. References to destroyed cars can linger in it, so
 * counting skips them and each removal sweeps them out.
 */
#include "traffic/aiCarWaypoint.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "traffic/aiCarDriver.h"

namespace rc {

Vec3 aiCarWaypoint::position() const { return node().position(); }

void aiCarWaypoint::addInbound(aiCarDriver* car) { inboundAICars.emplace_back(car); }

void aiCarWaypoint::removeInbound(const aiCarDriver* car) {
    const auto it = std::find_if(inboundAICars.begin(), inboundAICars.end(), [car](const Ref<aiCarDriver>& r) { return r.get() == car; });
    // Just one entry goes, so a car added twice is still listed once afterwards.
    if (it != inboundAICars.end()) inboundAICars.erase(it);
    std::erase_if(inboundAICars, [](const Ref<aiCarDriver>& r) { return !r; });
}

int aiCarWaypoint::inboundCount() const {
    return static_cast<int>(std::count_if(inboundAICars.begin(), inboundAICars.end(), [](const Ref<aiCarDriver>& r) { return bool(r); }));
}

}  // namespace rc
