#pragma once
// unitEffects: an engine's exhaust smoke. A steam chimney breathes lightly at a stand with the
// regulator shut and smokes hard otherwise; a diesel's exhaust thickens with the throttle.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class ParticleSystem;
class trainUnit;

class unitEffects : public Component {
public:
    static constexpr int kSteamChimney = 0;
    static constexpr int kDieselExhaust = 1;
    static constexpr float kChimneyIdleRate = 1.f;   // particles per second at a stand
    static constexpr float kChimneyWorkRate = 20.f;  // particles per second otherwise
    static constexpr float kDieselRatePerThrottle = 10.f;  // particles per second at full traction

    Ref<trainUnit> unit;
    int type = kSteamChimney;
    Ref<ParticleSystem> psExhaust;

    void onStart() override;
    void chimneySmoke();
    void dieselSmoke();

private:
    Ref<ParticleSystem> emission_;  // the effect whose emission rate the checks set
};

}  // namespace rc
