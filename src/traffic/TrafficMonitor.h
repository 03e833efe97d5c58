#pragma once
// TrafficMonitor: watches the road traffic of a scene for the things that must never happen, so
// scripted runs and tests can check them: the smallest gap between two cars on the same lane (cars
// heading to the same waypoint, or one heading to the waypoint the other passed last), cars that
// are on a level crossing while it is closed, and the car register against the cars alive.
#include <limits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class aiCarDriver;
class aiTrafficRRC;

class TrafficMonitor : public Component {
public:
    static inline TrafficMonitor* instance = nullptr;

    // A car is on a crossing while its centre is this close to the crossing's node along the road
    // (the node's forward axis) and within the road's half width across it.
    static constexpr float kCrossingHalfLength = 4.f;  // metres along the road
    static constexpr float kCrossingHalfWidth = 6.f;   // metres along the track
    // Cars that had passed the last stop point when the crossing closed clear it within this time.
    static constexpr double kClearingSeconds = 3.0;

    struct CrossingWatch {
        Ref<aiTrafficRRC> crossing;
        bool wasClosed = false;
        double closedAt = 0.0;            // time of the last closing
        int closings = 0;
        int carFramesWhileClosed = 0;     // frames x cars on it while closed (cars already committed included)
        int lateCarFrames = 0;            // the same, later than kClearingSeconds after closing
        std::vector<Ref<aiCarDriver>> onNow;
    };

    float minGap = std::numeric_limits<float>::infinity();  // metres, centre to centre
    int maxCarsAlive = 0;
    int registerMismatches = 0;
    int carsSeen = 0;            // different cars seen
    int carsRemoved = 0;         // of those, cars that are gone again (reached a dead end)  // frames in which totalCars or allCars disagreed with the cars alive
    std::vector<CrossingWatch> crossings;

    void onCreate() override { instance = this; }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void onStart() override;
    void onAfterFrame() override;

    // Whether `car` is on `crossing` now.
    static bool onCrossing(const aiTrafficRRC& crossing, const aiCarDriver& car);
    // The gap from `car` to the nearest car ahead of it on the same lane (infinity when none).
    static float laneGap(const aiCarDriver& car, const std::vector<aiCarDriver*>& cars);

private:
    std::vector<Ref<aiCarDriver>> tracked_;  // cars seen and not yet gone
};

}  // namespace rc
