#pragma once
// aiTrafficRRC: a level crossing. Once a second it looks at every train and sets the stop flags of
// the road waypoints in front of it while a train is on it, or moving and near it; its barriers
// follow those flags.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class AudioSource;
class aiCarWaypoint;

class aiTrafficRRC : public Component {
public:
    static constexpr double kCheckPeriod = 1.0;   // seconds (the first check one second after start)
    static constexpr float kOnCrossingMargin = 30.f;  // metres added to the train's length
    static constexpr float kFrontReach = 200.f;   // metres, a moving train's first unit
    static constexpr float kRearReach = 250.f;    // metres, its last unit
    static constexpr float kMovingMph = 0.01f;    // mph of the first unit above which a train moves

    std::vector<Ref<aiCarWaypoint>> WP;  // the road waypoints in front of the crossing, both sides
    Ref<AudioSource> soundsignal;        // the warning bell, on the crossing's own node

    void onCreate() override;
    void onStart() override;

    void checkForTrain();
    // Closed: the first road waypoint holds its cars.
    bool closed() const;

private:
    void setStops(bool stop);
};

}  // namespace rc
