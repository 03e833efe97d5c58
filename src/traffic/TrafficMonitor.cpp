/*
 * Watches the traffic and gathers figures for scripts to read. After each frame it takes the
 * living cars once and uses that list to update the car counts, check the register, measure gaps
 * and examine the crossings. Crossings are collected once at the start, and each watch carries its
 * state from frame to frame.
 */
#include "traffic/TrafficMonitor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "traffic/aiCarDriver.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficGeneral.h"
#include "traffic/aiTrafficRRC.h"

namespace rc {

void TrafficMonitor::onStart() {
    for (aiTrafficRRC* crossing : Runtime::current().findObjectsOfType<aiTrafficRRC>()) {
        CrossingWatch watch;
        watch.crossing = crossing;
        crossings.push_back(std::move(watch));
    }
}

bool TrafficMonitor::onCrossing(const aiTrafficRRC& crossing, const aiCarDriver& car) {
    // Works in the crossing's own axes, so the box turns with it. The height limit leaves out a
    // car on a road passing well above or below.
    const Vec3 local = crossing.node().inverseTransformPoint(car.node().position());
    return std::fabs(local.z) < kCrossingHalfLength && std::fabs(local.x) < kCrossingHalfWidth && std::fabs(local.y) < 4.f;
}

// Returns the straight distance to the nearest car ahead, or infinity if there is none. Ahead
// means nearer to the same waypoint, or already past it: for a car 20 m short of it, one 12 m
// short counts and one 25 m short does not.
float TrafficMonitor::laneGap(const aiCarDriver& car, const std::vector<aiCarDriver*>& cars) {
    float gap = std::numeric_limits<float>::infinity();
    const aiCarWaypoint* heading = car.nextWP.get();
    if (!heading) return gap;
    const float mine = math::distance(car.node().position(), heading->position());
    for (const aiCarDriver* other : cars) {
        if (other == &car) continue;
        const bool sameTarget = other->nextWP.get() == heading
                                && math::distance(other->node().position(), heading->position()) <= mine;
        const bool passedIt = other->previousWP() == heading;
        if (sameTarget || passedIt) gap = std::min(gap, math::distance(car.node().position(), other->node().position()));
    }
    return gap;
}

void TrafficMonitor::onAfterFrame() {
    std::vector<aiCarDriver*> cars = Runtime::current().findObjectsOfType<aiCarDriver>();
    std::erase_if(cars, [](const aiCarDriver* c) { return c->destroyed(); });
    maxCarsAlive = std::max(maxCarsAlive, static_cast<int>(cars.size()));
    // Cars that are gone leave the tracked list here and are counted as removed, so each tracked
    // car is counted once.
    carsRemoved += static_cast<int>(std::erase_if(tracked_, [](const Ref<aiCarDriver>& r) { return !r || r->destroyed(); }));
    for (aiCarDriver* car : cars)
        if (std::none_of(tracked_.begin(), tracked_.end(), [car](const Ref<aiCarDriver>& r) { return r.get() == car; })) {
            tracked_.emplace_back(car);
            ++carsSeen;
        }
    if (const aiTrafficGeneral* general = aiTrafficGeneral::instance) {
        const auto listed = std::count_if(general->allCars.begin(), general->allCars.end(),
                                          [](const Ref<aiCarDriver>& r) { return r && !r->destroyed(); });
        // Both the register's number and its list must match the scene; a frame where both are off
        // still adds one.
        if (general->totalCars != static_cast<int>(cars.size()) || listed != static_cast<long>(cars.size())) ++registerMismatches;
    }
    for (const aiCarDriver* car : cars) minGap = std::min(minGap, laneGap(*car, cars));

    const double now = Time::time();
    for (CrossingWatch& watch : crossings) {
        const aiTrafficRRC* crossing = watch.crossing.get();
        if (!crossing) continue;
        const bool closed = crossing->closed();
        // Counts the change from open to closed, not the closed state, so a crossing held shut for
        // 100 frames adds one closing. It relies on wasClosed being updated afterwards.
        if (closed && !watch.wasClosed) {
            watch.closedAt = now;
            ++watch.closings;
        }
        watch.wasClosed = closed;
        watch.onNow.clear();
        for (aiCarDriver* car : cars)
            if (onCrossing(*crossing, *car)) {
                watch.onNow.emplace_back(car);
                if (!closed) continue;
                // Adds one per car per frame: two cars standing there for 30 frames add 60.
                ++watch.carFramesWhileClosed;
                if (now - watch.closedAt > kClearingSeconds) ++watch.lateCarFrames;
            }
    }
}

}  // namespace rc
