/*
 * Hands a car this lane's waypoints; an empty lane leaves it without a target.
 */
#include "traffic/aiTrafficPath.h"

#include "traffic/aiCarDriver.h"
#include "traffic/aiCarWaypoint.h"

namespace rc {

void aiTrafficPath::initCar(aiCarDriver& car) const {
    car.path = path;
    car.nextWP = path.empty() ? Ref<aiCarWaypoint>() : path.front();
}

}  // namespace rc
