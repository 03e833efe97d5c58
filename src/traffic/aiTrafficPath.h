#pragma once
// aiTrafficPath: one lane of road, the ordered waypoints a car drives through. Its first waypoint
// carries `INp` and a link back to it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class aiCarDriver;
class aiCarWaypoint;

class aiTrafficPath : public Component {
public:
    std::vector<Ref<aiCarWaypoint>> path;

    // Puts `car` on this lane: it follows `path` from its first waypoint.
    void initCar(aiCarDriver& car) const;
};

}  // namespace rc
