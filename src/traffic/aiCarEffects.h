#pragma once
// aiCarEffects: a road car's head and tail lights, on between 18:00 and 08:00 by the sky's clock
// (checked 2 s after start, then every 10 s). Without a sky they stay as they are.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class aiCarEffects : public Component {
public:
    static constexpr double kFirstCheck = 2.0;   // seconds
    static constexpr double kCheckPeriod = 10.0;  // seconds
    static constexpr float kLightsOffHour = 8.f;
    static constexpr float kLightsOnHour = 18.f;

    Ref<Node> headlights;
    Ref<Node> taillights;

    void onStart() override;
    void checkTime();
};

}  // namespace rc
