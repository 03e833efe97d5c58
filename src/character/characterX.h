#pragma once
// characterX: the player walking about the world. A dynamic capsule body that never turns on its
// own and is moved by position commands: the move joystick ("cmX" sideways, "cmZ" forward) walks
// it relative to its facing, a horizontal look drag turns it and a vertical one tilts its head.
// Touching rolling stock makes it ride that unit: a marker ("_POS") on the unit holds its place and
// the unit's yaw is carried over. Walking into a cab volume hands the train to the player; leaving
// it, or one second without the volume reporting the character, takes it away. At a climb spot it
// climbs between the ground and a car (ten interpolated frames and two to settle), opening and
// closing the spot's door on the way, and it can sit down.
//
// It takes the stand-in player's place: the gameplay camera and the gameplay controller talk to it
// through PlayerStandIn, whose singleton it sets.
#include <cstdint>

#include "camera/PlayerStandIn.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace rc {

class CapsuleCollider;
class Climb;
class Collider;
class Node;
class RigidBody;
class SphereCollider;
class trainUnit;
struct Contact;

class characterX : public PlayerStandIn {
public:
    static inline characterX* oo = nullptr;

    static constexpr float kStandingHeight = 1.8f;  // metres: capsule height and head height standing
    static constexpr float kSeatedHeight = 0.7f;    // metres: capsule height seated
    static constexpr float kSeatedHead = 1.2f;      // metres: head height of Sit()
    static constexpr float kOnCarSpeedFactor = 0.6f;
    static constexpr float kWallStopSeconds = 0.1f;
    static constexpr float kWallStopFactor = -0.01f;  // move input while bumping into rolling stock
    static constexpr float kMaxRideTurn = 5.f;        // degrees per step of the ridden unit still carried over
    static constexpr float kMarkerSlack = 0.5f;       // metres the marker may drift before it is re-set
    static constexpr float kHeadLimit = 45.f;         // degrees of head pitch either way
    static constexpr float kHeadRate = 40.f;          // degrees per second per unit of look input
    static constexpr float kCabSeconds = 1.f;         // the cab is left this long after the volume last reported
    static constexpr float kClimbFraction = 0.1f;     // of the climb per frame
    static constexpr double kDoorWait = 0.5;          // seconds between looks at a moving door
    static constexpr double kClimbSettle = 1.0;       // seconds after a climb before a lost ride is dropped
    static constexpr float kTrackReach = 20.f;        // metres: KeepOnTracks
    // Rising faster than this (m/s, relative to what carries the character) is cut: a train that
    // runs into the character pushes it aside but never throws it into the air.
    static constexpr float kMaxRise = 1.5f;
    // Riding, falling faster than this (m/s, relative to the unit) is cut: enough to stay pressed on
    // the floor (one physics step of gravity), too little to sink into it.
    static constexpr float kRidePress = 0.2f;
    static constexpr float kWreckMoving = 0.5f;  // m/s (rad/s): a derailed unit moving faster carries nobody
    static constexpr float kFloorReach = 3.f;  // metres below a cab's standing point its floor is looked for

    float movSpeed = 1.6f;   // metres per second
    float rotSpeed = 60.f;   // degrees per second per unit of look input
    Ref<CapsuleCollider> bodyCollider;
    Ref<SphereCollider> feetCollider;
    Ref<RigidBody> RB;
    Vec3 inputs{0.f};        // this step's move input (local, then world)
    float rot = 0.f;         // this step's yaw input
    float rotH = 0.f;        // this step's pitch input
    int contactPoints = 0;   // collisions with rolling stock in progress
    float inCabTimer = 0.f;  // seconds
    Ref<Climb> climb;        // the climb spot the character stands at
    bool isClimbing = false;
    bool isSitting = false;
    bool optInvertY = false;     // the player option: the vertical look is reversed
    std::uint32_t lm_Tracks = 0; // layers of track for KeepOnTracks
    float lowestY = 1e9f;        // the lowest the character has stood since it started (for scripts)

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onFrame() override {}
    void onPhysicsStep() override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void StartClimb() override;
    void Sit() override;
    void SitDown(float height);
    void StandUp();
    void jumpToStart(Node* pos);
    void KeepOnTracks();

    // The gameplay controller's moves: the character is put at a point (a teleport; it rides
    // nothing afterwards), or into an engine's cab on the side the controller's `rCab` names.
    void placeAt(Vec3 position, Quat rotation) override;
    using PlayerStandIn::placeAt;
    void seatIn(trainUnit& engine) override;
    void OpenDoor() override;
    void CloseDoor() override;

    // Where the character would stand below `point`: on the first floor or ground it meets within
    // kFloorReach (the point itself when there is none).
    Vec3 floorBelow(Vec3 point) const;

    bool onCar() const { return onCar_; }
    bool wallStop() const { return wallStop_; }
    Node* positioner() const { return positioner_.get(); }

private:
    void movementControl(float dt);
    void headLookControl(float dt);
    void keepUpright();
    void reattachMarker();
    void dropRide();
    void setPose(float capsuleHeight, float headHeight, bool seated);
    Routine climbRoutine();
    void followSeatedSide();

    bool onCar_ = false;
    float rideRot_ = 0.f;
    bool wallStop_ = false;
    TimerId wallStopTimer_ = 0;
    Vec3 lastGoodPosition_{0.f};
    Ref<Node> positioner_;
    bool enteringCab_ = false;
    Vec3 carried_{0.f};  // m/s: velocity handed over at the end of a climb, until a car is touched
    Ref<trainUnit> seatedIn_;  // the engine the controller just seated the character in
    int seatedSide_ = 0;       // +1 front cab, -1 rear cab
};

}  // namespace rc
