#pragma once
// camFollow: the camera of gameplay mode. Three modes: first person on foot (0) at the player's
// head, first person riding a unit (1), settling on the head as the unit carries it, and an outside
// view (2) that trails one unit of the driven consist from behind and above with damped turning
// and height. In the outside view the player's look drag swings it round the unit and raises or
// lowers it, a pinch (the mouse wheel on a desktop) zooms it, and a sensor volume round the camera
// lifts it out of terrain, buildings and rolling stock.
//
// The gameplay controller switches modes and picks the followed unit; the player supplies the head
// and the unit it rides. The camera registers itself with the controller at its start.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Camera;
class Node;
class trainUnit;

class camFollow : public Component {
public:
    static constexpr float kMinDistance = 5.f;    // metres
    static constexpr float kMaxDistance = 20.f;   // metres
    static constexpr float kMaxHeight = 10.f;     // metres above the followed unit
    static constexpr float kOutsideHeight = 6.f;  // metres, on entering the outside view
    static constexpr float kOutsideAdjust = 45.f; // degrees, on entering the outside view
    static constexpr float kLiftRate = 6.f;       // metres per second per unit of look input, and the sensor's rise
    static constexpr float kSwingRate = 90.f;     // degrees per second per unit of look input
    static constexpr float kHeadSettleRate = 5.f; // per second, riding view settling on the head
    // In a cab the driver's eye sits a little lower than the standing head and looks down a little
    // more, so the desk's dials and levers show in the screen's middle band, clear of the driving
    // panels along the bottom, while the front windows still show the line ahead.
    static constexpr float kCabEyeDrop = 0.2f;    // metres below the head
    static constexpr float kCabPitch = 10.f;      // degrees down from the head's own pitch

    Ref<Node> sensor;            // trigger volume round the camera (camSensor); active in mode 2 only, from its first follow step
    Ref<Node> target;            // the unit followed in mode 2
    float distance = 10.f;       // metres behind the target, horizontally; 5..20 while following
    float height = 5.f;          // metres above the target; 0..10
    float heightDamping = 2.f;   // per second
    float rotationDamping = 3.f; // per second
    float adjust = 0.f;          // degrees added to the target's heading: where the camera looks from
    int mode = 0;                // 0 on foot, 1 riding, 2 outside
    int tUnit = 0;               // index in the driven consist of the unit picked with the car buttons
    Ref<Camera> cam;

    void onStart() override;
    void onAfterFrame() override;
    void onDestroy() override;

    // Enters mode 0, 1 or 2; other values are ignored.
    void setMode(int m);
    // Vertical look input, each physics step: raises or lowers the outside view.
    void changeH(float inputH);
    // Horizontal look input: swings the outside view round its target.
    void changeA(float inputA);
    // The sensor touches something solid this physics step: the camera rises out of it.
    void lift();

    // The shortest turn from heading `current` toward `wanted` (degrees), by `fraction` of it.
    static float turnTowards(float current, float wanted, float fraction);
    // The driver's eye in a cab for the head at `head` turned `look`: position and rotation.
    static Vec3 cabEyePosition(Vec3 head, Quat look);
    static Quat cabEyeRotation(Quat look);

private:
    Node* head() const;
    Node* ridden() const;
    void firstPerson(int m);
    void followOutside(float dt);
    bool inCab() const;
    Vec3 eyePosition(const Node& eye) const;
    Quat eyeRotation(const Node& eye) const;

    Vec3 temp{0.f};
    std::uint64_t liftedStep_ = ~std::uint64_t{0};
};

}  // namespace rc
