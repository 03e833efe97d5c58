#pragma once
// PlayerStandIn: the player as the gameplay camera and the gameplay controller see them. It is the
// scene object named "character": a head node (the eye point the first-person views sit at), the
// unit it rides, whether it stands in a cab and whether remote control is on. The walking
// character (characterX) derives from it and replaces the moves below; a scene without one gets
// this stand-in, which does not walk: it is seated in the cab of whatever engine the controller
// takes over, and put where the controller puts the player (which takes it out of the cab).
//
// Each physics step it hands the touch digest's look drag to the camera the way the character
// will: the vertical drag raises or lowers the outside view, the horizontal one swings it round.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class trainUnit;

class PlayerStandIn : public Component {
public:
    static inline PlayerStandIn* oo = nullptr;
    static constexpr float kEyeHeight = 1.7f;  // metres above the node

    bool inCab = false;       // stands in a cab zone
    bool remote = false;      // remote control is on
    Ref<trainUnit> rideCar;   // the unit it stands on, or none
    Ref<Node> headPos;        // the eye point
    Ref<Node> climb;          // the climbing spot it is at (none: the stand-in never climbs)

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;
    void onPhysicsStep() override;

    // Stands in the cab of `engine` on the side the controller's `rCab` names and rides with it.
    virtual void seatIn(trainUnit& engine);
    // Puts the player at a point (and turns it when `rotation` is given), on the ground: it rides
    // nothing afterwards. Leaving a cab this way tells the controller (exitCab) after the next
    // physics step, as leaving a cab zone does.
    void placeAt(Vec3 position);
    virtual void placeAt(Vec3 position, Quat rotation);

    // Climbing, sitting and the door at the climbing spot belong to the walking character; the
    // stand-in has no climbing spot.
    virtual void StartClimb() {}
    virtual void Sit() {}
    virtual void OpenDoor() {}
    virtual void CloseDoor() {}

private:
    void leaveCab();
    int seatedSide_ = 0;        // +1 front cab, -1 rear cab, 0 none
    bool exitPending_ = false;  // left a cab; the controller is told at the next physics step
};

}  // namespace rc
