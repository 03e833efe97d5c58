#pragma once
// unitAudio: the sounds every unit makes rolling: a flange squeal that starts when a fast unit
// turns into a curve and lasts while it stays fast, and the rumble of the wheels over the rails.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class AudioSource;
class trainUnit;

class unitAudio : public Component {
public:
    static constexpr float kRollingSpeed = 2.f;   // m/s of the body above which the wheels sound
    static constexpr float kCurveTurnRate = 0.01f;  // rad/s about the vertical that starts a squeal
    static constexpr double kFirstCheck = 2.0;     // seconds after start

    Ref<trainUnit> unit;
    Ref<AudioSource> sndGrind;    // flange squeal
    Ref<AudioSource> sndRumble1;  // rolling rumble

    void onStart() override;
    void grindSound();
    void rumbleSound();

    double rumblePeriod() const { return rumblePeriod_; }

private:
    double rumblePeriod_ = 1.0;  // seconds, drawn once from 1..2
};

}  // namespace rc
