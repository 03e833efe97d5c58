#pragma once
// aiCarDriver: one road car. It steers towards its next waypoint, keeps its distance from cars
// ahead and obeys `stop` waypoints (the spacing rule, every 0.25 s), moves on through paths and
// intersection routes, and is removed at a dead end. Purely kinematic: it sets its own transform.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class aiCarWaypoint;

class aiCarDriver : public Component {
public:
    static constexpr float kTurnDegreesPerSpeed = 12.f;  // degrees per second per (m/s): a 4.8 m turning circle
    static constexpr float kAcceleration = 8.f;          // m/s^2, up and down
    static constexpr float kSnapSpeedGap = 1.f;          // m/s: closer than this, the speed is taken at once
    static constexpr float kWheelDegreesPerMetre = 100.f;
    static constexpr float kLeaveIntersection = 10.f;    // metres past the entry
    static constexpr double kCheckPeriod = 0.25;         // seconds between spacing checks
    static constexpr float kAheadDot = 0.95f;            // cos of the ~18.2 degree cone counted as ahead
    static constexpr float kStopDead = 7.f;              // metres
    static constexpr float kBrake = 10.f;                // metres
    static constexpr float kSlow = 20.f;                 // metres
    static constexpr float kStopWaypointStop = 8.f;      // metres to a stop waypoint
    static constexpr float kStopWaypointSlow = 20.f;
    // A car that has come down to this share of its cruising speed while heading for a stop
    // waypoint does not move on past it while the flag is set: it stops there and goes on once the
    // flag clears. A faster one was too near to stop when the flag came on; it drives on and clears.
    static constexpr float kHoldAtStopShare = 0.5f;

    std::vector<Ref<Node>> wheels;          // spun about their local x axis
    std::vector<Ref<aiCarWaypoint>> path;   // the current lane or intersection route
    Ref<aiCarWaypoint> nextWP;
    float distToNWP = 0.f;                  // metres, every frame
    Ref<aiCarWaypoint> lastIN;              // entry of the intersection the car is in or approaching
    float wpSwitchDistance = 3.f;           // metres
    float maxSpeed = 11.f;                  // m/s
    float currentSpeed = 0.f;               // m/s
    float desiredSpeed = 0.f;               // m/s

    void onStart() override;
    void onFrame() override;

    // The spacing and stop rule.
    void checkInFront();
    // Whether the car waits at `nextWP` rather than moving on past it (see kHoldAtStopShare).
    bool heldAtStop() const;

    int waypointIndex() const { return wpN; }
    // The waypoint of `path` the car passed last, or empty at the start of a path.
    aiCarWaypoint* previousWP() const;

private:
    void drive(float dt);
    // Moves on from `nextWP`; false when the car reached a dead end and is gone.
    bool advance();
    void enter(aiCarWaypoint& wp);

    int wpN = 0;
};

}  // namespace rc
