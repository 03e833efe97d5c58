#pragma once
// aiCarWaypoint: one node of the road network. Cars drive from waypoint to waypoint; a waypoint
// either continues its road path or intersection route, or (at the end of one) names where the car
// goes next in `connectWP`. Intersections and level crossings hold cars back through `stop`.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class aiCarDriver;
class aiTrafficIntersection;
class aiTrafficPath;

class aiCarWaypoint : public Component {
public:
    bool IN = false;                          // an entry of `intersection`
    bool INp = false;                         // begins the road path `path`
    Ref<aiCarWaypoint> connectWP;             // next after the end of a path or route; empty: dead end
    Ref<aiTrafficIntersection> intersection;  // when IN
    Ref<aiTrafficPath> path;                  // when INp
    std::vector<Ref<aiCarDriver>> inboundAICars;  // cars heading here
    bool stop = false;                        // cars stop short of this waypoint
    bool priority = false;                    // an intersection exit preferred while it is free

    Vec3 position() const;
    void addInbound(aiCarDriver* car);
    // Removes the first entry of `car` (and any entries of cars that no longer exist).
    void removeInbound(const aiCarDriver* car);
    // Cars heading here that still exist.
    int inboundCount() const;
};

}  // namespace rc
