/*
 * Gives each arriving car a three-waypoint route and remembers it in `inboundTraffic` until the
 * car has left its entry behind. A repeating check reads that list and each car's `lastIN` to
 * decide whether entries 1 and 3 must wait.
 */
#include "traffic/aiTrafficIntersection.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "traffic/aiCarDriver.h"
#include "traffic/aiCarWaypoint.h"

namespace rc {

void aiTrafficIntersection::onStart() { every(kYieldFirstDelay, kYieldPeriod, [this] { yieldTrafficV2(); }); }

int aiTrafficIntersection::entryIndex(const aiCarWaypoint& wp) {
    const std::string& name = wp.node().name();
    if (name.size() == 5 && name.compare(0, 4, "WPin") == 0 && name[4] >= '0' && name[4] <= '3') return name[4] - '0';
    return -1;
}

bool aiTrafficIntersection::exitExists(int k) const {
    const aiCarWaypoint* exit = wpOUT[static_cast<std::size_t>(k)].get();
    return exit && exit->node().activeInHierarchy();
}

std::vector<Ref<aiCarWaypoint>> aiTrafficIntersection::generateWPts(const aiCarWaypoint& wp) const {
    std::vector<Ref<aiCarWaypoint>> route(3);
    const int k = entryIndex(wp);
    if (k < 0) return route;
    // Indices wrap round the four arms: from entry 3 the right turn is exit 0 by turning point 2,
    // and the left turn is exit 2 by turning point 3.
    auto at = [](const std::array<Ref<aiCarWaypoint>, 4>& a, int i) { return a[static_cast<std::size_t>(i % 4)]; };
    auto freePriority = [&](int exit) {
        const aiCarWaypoint* out = at(wpOUT, exit).get();
        return out && out->priority && out->inboundCount() <= 1;
    };
    auto stand = [&](int exit, int turn) { route = {at(wpIN, k), at(wpTP, turn), at(wpOUT, exit)}; };

    // Candidates are tried right, straight, left, and each one that exists overwrites the last, so
    // an earlier one remains as the fallback. A priority exit with at most one car heading to it
    // ends the search.
    if (exitExists((k + 1) % 4)) {
        stand(k + 1, k + 3);
        if (freePriority(k + 1)) return route;
    }
    if (exitExists((k + 2) % 4)) {
        stand(k + 2, k + 3);
        // With all three exits present and no priority, straight on and left each get half of the
        // cars.
        if (Random::range(0, 2) == 0 || freePriority(k + 2)) return route;
    }
    if (exitExists((k + 3) % 4)) stand(k + 3, k);
    return route;
}

void aiTrafficIntersection::initCar(aiCarWaypoint& wp, aiCarDriver& car) {
    car.path = generateWPts(wp);
    // The route always has three slots, so taking the front is valid even when they are empty.
    car.nextWP = car.path.front();
    inboundTraffic.emplace_back(&car);
    car.lastIN = car.nextWP;
}

void aiTrafficIntersection::yieldTrafficV2() {
    // Starting from false releases the side entries as soon as no car on 0 or 2 holds them.
    bool hold = false;
    for (const Ref<aiCarDriver>& ref : inboundTraffic) {
        const aiCarDriver* car = ref.get();
        if (!car) continue;
        const aiCarWaypoint* entry = car->lastIN.get();
        if (!entry || (entry != wpIN[0].get() && entry != wpIN[2].get())) continue;
        const float d = math::distance(car->node().position(), entry->position());
        if (d >= kYieldReach) continue;
        // A car 12 m short of its entry holds the others; one 12 m past it no longer does.
        if (car->nextWP.get() == entry || d <= kYieldPassed) hold = true;
    }
    for (const std::size_t k : {1u, 3u})
        if (aiCarWaypoint* entry = wpIN[k].get()) entry->stop = hold;
}

void aiTrafficIntersection::removeInbound(const aiCarDriver* car) {
    const auto it = std::find_if(inboundTraffic.begin(), inboundTraffic.end(), [car](const Ref<aiCarDriver>& r) { return r.get() == car; });
    if (it != inboundTraffic.end()) inboundTraffic.erase(it);
    std::erase_if(inboundTraffic, [](const Ref<aiCarDriver>& r) { return !r; });
}

int aiTrafficIntersection::inboundCount() const {
    return static_cast<int>(std::count_if(inboundTraffic.begin(), inboundTraffic.end(), [](const Ref<aiCarDriver>& r) { return bool(r); }));
}

}  // namespace rc
