/*
 * Moves one car along its path. Each frame it turns towards `nextWP`, rolls forward, then brings
 * its speed closer to `desiredSpeed`; a separate timer runs checkInFront, which sets that target
 * from cars ahead and stop flags. On reaching a waypoint, advance steps along `path`, enters the
 * lane or route named by `connectWP`, or unregisters and destroys the car at a dead end. `path`,
 * `nextWP` and `wpN` describe one position together, so they have to change together.
 */
#include "traffic/aiCarDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "traffic/aiCarWaypoint.h"
#include "traffic/aiTrafficGeneral.h"
#include "traffic/aiTrafficIntersection.h"
#include "traffic/aiTrafficPath.h"

namespace rc {

void aiCarDriver::onStart() {
    // Entering may replace `nextWP`, so it comes before the first spacing check, which reads that
    // waypoint's stop flag.
    if (aiCarWaypoint* wp = nextWP.get()) enter(*wp);
    desiredSpeed = maxSpeed;
    checkInFront();
    every(kCheckPeriod, kCheckPeriod, [this] { checkInFront(); });
}

// A car arriving at a waypoint that begins an intersection route or a lane takes that route.
void aiCarDriver::enter(aiCarWaypoint& wp) {
    if (wp.IN) {
        if (aiTrafficIntersection* crossing = wp.intersection.get()) crossing->initCar(wp, *this);
    } else if (wp.INp) {
        if (const aiTrafficPath* lane = wp.path.get()) lane->initCar(*this);
    }
}

aiCarWaypoint* aiCarDriver::previousWP() const {
    return wpN > 0 && wpN <= static_cast<int>(path.size()) ? path[static_cast<std::size_t>(wpN - 1)].get() : nullptr;
}

void aiCarDriver::onFrame() {
    const float dt = static_cast<float>(Time::deltaTime());
    drive(dt);
    // At a dead end drive destroys the car, so the rest of the frame must not touch it.
    if (destroyed()) return;

    // From rest towards 11 m/s the speed climbs for about 1.25 s, then jumps to 11 once it is
    // above 10.
    if (std::fabs(desiredSpeed - currentSpeed) < kSnapSpeedGap) currentSpeed = desiredSpeed;
    else currentSpeed = math::moveTowards(currentSpeed, desiredSpeed, kAcceleration * dt);

    const float spin = dt * currentSpeed * kWheelDegreesPerMetre;
    for (const Ref<Node>& wheel : wheels)
        if (Node* w = wheel.get()) w->rotate(Vec3(spin, 0.f, 0.f), Space::Self);

    // Distance alone would not do: a car still approaching may also be over 10 m from its entry,
    // so it must already be heading elsewhere.
    if (aiCarWaypoint* entry = lastIN.get(); entry && nextWP.get() != entry
                                             && math::distance(node().position(), entry->position()) > kLeaveIntersection) {
        if (aiTrafficIntersection* crossing = entry->intersection.get()) crossing->removeInbound(this);
        lastIN.reset();
    }
}

void aiCarDriver::drive(float dt) {
    aiCarWaypoint* target = nextWP.get();
    if (!target) return;
    Node& car = node();
    // The turn rate scales with speed, 132 degrees per second at 11 m/s, so a standing car does
    // not pivot on the spot.
    if (currentSpeed > 0.f) {
        const Quat look = math::lookRotation(target->position() - car.position(), math::up);
        car.setRotation(math::rotateTowards(car.rotation(), look, currentSpeed * kTurnDegreesPerSpeed * dt));
    }
    car.setPosition(car.position() + car.forward() * (currentSpeed * dt));
    distToNWP = math::distance(car.position(), target->position());
    if (distToNWP < wpSwitchDistance && !heldAtStop()) advance();
}

bool aiCarDriver::heldAtStop() const {
    const aiCarWaypoint* wp = nextWP.get();
    return wp && wp->stop && currentSpeed <= maxSpeed * kHoldAtStopShare;
}

bool aiCarDriver::advance() {
    aiCarWaypoint* reached = nextWP.get();
    ++wpN;
    if (wpN < static_cast<int>(path.size())) {
        reached->removeInbound(this);
        nextWP = path[static_cast<std::size_t>(wpN)];
        if (aiCarWaypoint* next = nextWP.get()) next->addInbound(this);
        return true;
    }
    aiCarWaypoint* onward = reached->connectWP.get();
    if (!onward) {
        reached->removeInbound(this);
        if (aiTrafficGeneral* general = aiTrafficGeneral::instance) {
            general->totalCars -= 1;
            const auto it = std::find_if(general->allCars.begin(), general->allCars.end(),
                                         [this](const Ref<aiCarDriver>& r) { return r.get() == this; });
            if (it != general->allCars.end()) general->allCars.erase(it);
        }
        destroy(&node());
        return false;
    }
    if (onward->IN || onward->INp) {
        reached->removeInbound(this);
        // The new path is followed from its first slot, so the index restarts with it.
        wpN = 0;
        enter(*onward);
    }
    return true;
}

void aiCarDriver::checkInFront() {
    // Each check starts from full speed, so a restriction lifts by itself once its cause is gone.
    desiredSpeed = maxSpeed;
    const aiTrafficGeneral* general = aiTrafficGeneral::instance;
    const Vec3 here = node().position();
    const Vec3 ahead = node().forward();
    if (general)
        for (const Ref<aiCarDriver>& ref : general->allCars) {
            const aiCarDriver* other = ref.get();
            if (!other) continue;
            const Vec3 offset = other->node().position() - here;
            const float d = glm::length(offset);
            // The car finds itself in `allCars` too; the zero vector gives a dot product of 0,
            // which fails the cone test below.
            const Vec3 u = d <= 1e-5f ? Vec3(0.f) : offset / d;
            if (glm::dot(ahead, u) <= kAheadDot) continue;
            if (d < kStopDead) {
                // Zeroing the current speed as well skips the gradual braking that the next band
                // relies on.
                currentSpeed = 0.f;
                desiredSpeed = 0.f;
                return;
            }
            if (d < kBrake) {
                desiredSpeed = 0.f;
                return;
            }
            if (d < kSlow) desiredSpeed = maxSpeed * 0.5f;
        }
    // With the flag set, 15 m away gives half speed, which is already slow enough for heldAtStop,
    // and 5 m gives zero.
    if (const aiCarWaypoint* wp = nextWP.get(); wp && wp->stop) {
        const float d = math::distance(here, wp->position());
        if (d < kStopWaypointStop) desiredSpeed = 0.f;
        else if (d < kStopWaypointSlow) desiredSpeed = maxSpeed * 0.5f;
    }
}

}  // namespace rc
