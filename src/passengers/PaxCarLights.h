#pragma once
// PaxCarLights: a passenger car's interior lighting. At dusk and dawn (checked 2 s after start and
// then every 10 s against the sky's night flag) it switches its lamps and swaps the lit materials of
// its interior objects and of the passengers inside its volume.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class FakeLitNPC;
class FakeLitObject;
class Light;

class PaxCarLights : public Component {
public:
    static constexpr double kFirstCheck = 2.0;  // seconds after start
    static constexpr double kCheckPeriod = 10.0;

    std::vector<Ref<Light>> lights;
    std::vector<Ref<FakeLitObject>> litObjects;
    std::vector<Ref<FakeLitNPC>> litNPCs;
    bool isLit = false;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void LightsOn();
    void LightsOff();
    void SetLights(int set);
    void AutoLights();
    void DebugLightSwitch();
    // A passenger figure came into / went out of the car (from the volume, or from the passenger
    // itself as it steps through a door: a figure riding inside the car moves with the car's body,
    // so the volume alone does not see every arrival).
    void npcEntered(FakeLitNPC& figure);
    void npcLeft(FakeLitNPC& figure);
};

}  // namespace rc
