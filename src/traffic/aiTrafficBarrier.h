#pragma once
// aiTrafficBarrier: one boom of a level crossing with its two warning lights. It follows its
// crossing's first road waypoint: lowers when the crossing closes (lights alternating every 0.7 s,
// the first 0.1 s after closing, the bell ringing) and rises when it opens. The boom eases from
// wherever it is towards the new rotation, so a reversal in mid-movement is smooth.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;
class aiTrafficRRC;

class aiTrafficBarrier : public Component {
public:
    static constexpr float kEasingRate = 0.2f;        // blend per second of movement
    static constexpr double kFirstLightDelay = 0.1;   // seconds after closing
    static constexpr double kLightPeriod = 0.7;       // seconds each light stays lit
    static constexpr float kArrived = 0.999999f;      // rotation dot product that ends a movement

    Ref<aiTrafficRRC> RRC;
    Ref<Node> light1, light2;
    Ref<Node> barrier;              // the boom
    Ref<Node> posOpen, posClosed;   // their rotations are the boom's open and closed rotations
    bool moveBarrier = true;        // a movement is in progress
    bool ON = false;                // the crossing is closed

    void onStart() override;
    void onFrame() override;

    void turnON(int set);
    void setBarrier(int pos);
    void showLights();

    int nextLight() const { return lightPos; }
    float easingSpeed() const { return speed; }

private:
    void hideLights();

    int lightPos = 0;  // 0: light1 lights next, 1: light2
    float lTime = 0.f;  // seconds since the movement began
    Quat to = math::identity();
    float speed = 0.001f;
    TimerId lightsTimer = 0;
};

}  // namespace rc
