#pragma once
// aiTrafficIntersection: up to four road arms meeting. A car arriving at an entry gets a route of
// three waypoints (entry, turning point, exit); entries 0 and 2 have right of way, and the stop
// flags of entries 1 and 3 hold their cars while traffic on 0 or 2 is close (every 0.25 s).
//
// Arms are numbered so that exit k + 1 is a right turn from entry k, exit k + 2 straight on and
// exit k + 3 a left turn. The entry waypoints' nodes are named "WPin0".."WPin3"; an exit whose node
// is inactive does not exist (a T junction).
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class aiCarDriver;
class aiCarWaypoint;

class aiTrafficIntersection : public Component {
public:
    static constexpr double kYieldFirstDelay = 1.0;  // seconds
    static constexpr double kYieldPeriod = 0.25;     // seconds
    static constexpr float kYieldReach = 30.f;       // metres from a right-of-way entry
    static constexpr float kYieldPassed = 1.f;       // metres past it that still hold the others

    std::array<Ref<aiCarWaypoint>, 4> wpIN;
    std::array<Ref<aiCarWaypoint>, 4> wpTP;
    std::array<Ref<aiCarWaypoint>, 4> wpOUT;
    std::vector<Ref<aiCarDriver>> inboundTraffic;

    void onStart() override;

    void initCar(aiCarWaypoint& wp, aiCarDriver& car);
    // The route from entry `wp`: entry, turning point, exit (three empty slots for a waypoint that
    // is not named as an entry).
    std::vector<Ref<aiCarWaypoint>> generateWPts(const aiCarWaypoint& wp) const;
    void yieldTrafficV2();

    void removeInbound(const aiCarDriver* car);
    // Cars in `inboundTraffic` that still exist.
    int inboundCount() const;
    // 0..3 from an entry's node name, -1 for any other name.
    static int entryIndex(const aiCarWaypoint& wp);

private:
    bool exitExists(int k) const;
};

}  // namespace rc
