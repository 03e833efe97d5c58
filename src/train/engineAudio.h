#pragma once
// engineAudio: an engine's sounds. The running sound follows the engine's work (a diesel rises in
// pitch with the throttle, a steam engine chuffs with its driving wheels and falls silent at a
// stand); a brake movement lets air out with a hiss that dies away; the bell and the horn are
// played for the driver's buttons. A derailed engine's running sound stops for good.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class AudioSource;
class trainUnit;

class engineAudio : public Component {
public:
    static constexpr double kCheckPeriod = 0.2;   // seconds between the sound checks
    static constexpr float kAirFade = 0.1f;        // brake-air level lost per check
    static constexpr float kSteamStandRpm = 1.f;   // driving-wheel rate below which steam is quiet

    Ref<trainUnit> unit;
    Ref<AudioSource> sndEngine, sndAirbrake, sndBell, sndHorn;
    bool steam = false;

    void onStart() override;

    // The bell: stops it when it rings, else rings it.
    void setBell();
    void startHorn();
    void setHorn(float str);  // horn volume, 0..1
    void stopHorn();

    void engineSound();
    void airBrakeSound();

    float airFlow() const { return airFlowLevel; }
    // Whether the running-sound check still runs (it ends for good when the engine derails).
    bool engineCheckRunning() const { return engineTimer_ != 0; }

private:
    float airFlowLevel = 0.f;  // brake-air level, 0..1
    float lastBrake = 1.f;     // brake demand at the last check
    TimerId engineTimer_ = 0;
};

}  // namespace rc
