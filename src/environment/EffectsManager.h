#pragma once
// EffectsManager: the scene's register of night lights (street lamps and the like). It switches
// them all on in the evening and off in the morning, checking the sky's hour every few seconds.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class EffectsManager : public Component {
public:
    static constexpr double kFirstSwitch = 2.0;  // seconds after creation
    static constexpr double kPeriod = 5.0;       // seconds between checks
    static constexpr float kLightsOnAfter = 18.f;   // hour
    static constexpr float kLightsOffFrom = 8.f;    // hour

    static inline EffectsManager* oo = nullptr;

    std::vector<Ref<Node>> nightLights;  // registered by each NightLight on its first frame

    // Whether night lights burn at `hour` (after 18:00, before 08:00).
    static bool lightsOnAt(float hour) { return hour > kLightsOnAfter || hour < kLightsOffFrom; }

    // Shows every registered light at night and hides them by day (nothing without a sky), then
    // runs again after kPeriod seconds.
    void SetLights();

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace rc
