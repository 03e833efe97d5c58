#pragma once
// aiTrainDriver: drives an AI consist. Once a second it holds `targetSpeed` with a coarse throttle
// and brake schedule (always forward), and shows the engine's front headlights at night. Once asked
// to, it removes the whole train when both of its ends are far from the player.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "train/train.h"

namespace rc {

class trainUnit;

class aiTrainDriver : public Component {
public:
    static constexpr float kRemoveDistance = 300.f;  // metres from the player
    static constexpr double kFirstRemoval = 10.0, kRemovalPeriod = 3.0;

    TrainPtr aiTrain;
    Ref<trainUnit> aiTU;
    float targetSpeed = 0.f;  // m/s of the first unit's body; 0 stops the train

    struct Axes {
        float t = 0.f, b = 0.f, r = 0.f;
    };
    // The schedule: the axes for target `t` at speed `v` (m/s), starting from `current`.
    static Axes schedule(float t, float v, Axes current);

    void onStart() override;
    void controlTrain();
    void attemptRemoveTrain();
    // Starts the removal timer (first after 10 s, then every 3 s); once only.
    void startRemoval();
    bool removalStarted() const { return removal_; }
    bool removed() const { return removed_; }

private:
    bool removal_ = false;
    bool removed_ = false;
};

}  // namespace rc
