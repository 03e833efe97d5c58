#pragma once
// trainUnit: one locomotive, tender, coach or wagon: a body on two bogies whose wheel colliders roll
// on the rails. Every physics step it takes its consist's axes; an engine turns them into motor
// torque on its wheels, every unit turns the brake axis into brake torque and adjusts its wheels'
// longitudinal grip. It carries its couplers (front F and back B), its cab and exit positions, and
// links to the optional components other parts of the game own (passenger car, freight, destination
// marker, engine sound and lights).
//
// Speeds here are miles per hour: the body's speed in metres per second times 2.2369.
//
// Couplers: units couple by running into each other (their coupler contacts meet), uncouple when
// the player taps a pin, and split their consist where coupled units are torn apart. A contact
// harder than 11 m/s derails the unit.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/WheelCollider.h"
#include "train/train.h"
#include "train/trainWheel.h"

namespace rc {

class Node;
class Collider;
struct Contact;
class RigidBody;
class Bogie;
class destAgent;

class trainUnit : public Component {
public:
    static constexpr float kMphPerMetrePerSecond = 2.2369f;
    static constexpr float kTinyTorque = 0.000001f;   // N m: a wheel's motor torque is never exactly 0
    static constexpr double kBrakeReleaseSeconds = 0.05;
    static constexpr double kBrakeHoldSeconds = 2.0;
    static constexpr float kCouplerReach = 2.f;     // metres: a contact this near a clamp is at that end
    static constexpr float kHookSearch = 3.f;       // metres around a tapped clamp for the neighbour's hook
    static constexpr float kCrashSpeed = 11.f;      // m/s of relative speed above which a contact derails
    static constexpr float kCrashImpulse = 5000.f;  // N s along the unit's right, on a crash
    static constexpr float kCrashSpin = 5.0e5f;     // rad/s^2 about the unit's up, for one step
    static constexpr int kRouteLevel = 2;           // level type in which nothing couples
    static constexpr int kContactLayer = 8;         // coupler contacts
    static constexpr int kSensorLayer = 9;          // coupler sensors
    static constexpr int kHookLayer = 10;           // coupler hooks

    // Asked for the route controller's end message of a kind (1: the crash failure) when the
    // driven consist runs into an AI consist in a route level. Empty until route control answers.
    static inline std::function<void(int kind)> routeEndMessage;

    // ---- template values
    bool isEngine = false;
    std::vector<trainWheel> wheels;  // wheel 0 is the reference for rotation-rate tests
    Ref<RigidBody> RB;
    std::vector<Ref<Bogie>> bogies;
    AnimationCurve powerCurve;    // torque fall-off over speed / topSpeed; factor = 1 - value
    float topSpeed = 0.f;         // mph: no motor torque at and above it
    float maxMotorTorque = 0.f;   // N m per wheel at full traction
    float maxBrakeTorque = 0.f;   // N m per wheel at full brake

    float speed = 0.f;            // mph, engines only
    TrainPtr unitsTrain;          // the consist this unit belongs to
    Ref<Component> engSounds;     // engine sound (engines)
    Ref<Component> engLights;     // head and cab lights (engines)
    float tAxis = 0.f;            // signed traction demand: consist tAxis x rAxis; 0 while derailed
    float bAxis = 0.f;            // brake demand; 1 while derailed

    Ref<Node> ltHookF, ltHookB;   // the neighbour's hook each coupler is linked to
    Ref<Node> clampF, clampB;     // active exactly while that end is coupled
    bool clampedF = false, clampedB = false;
    Ref<destAgent> DA;
    Ref<Component> paxTC;         // passenger car, set by that component
    int alg = 1;                  // +1: front end faces the consist's front; -1 turned round
    int camDistance = 0;          // metres; 15 when the template leaves it 0
    Ref<Node> cabPos, cabPosR;    // where the player stands in the front / rear cab
    Ref<Node> exitPos, exitPosR;  // where the player is put on leaving by the front / rear cab
    bool calcDeltaRot = false;    // measure the yaw change each step (the character rides on it)
    float deltaRotY = 0.f;        // degrees since the previous measurement, (-180, 180]
    Ref<Component> loadManager;   // freight state, set by that component
    bool derailed = false;

    trainUnit() = default;

    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    // Coupling on coupler contact (not in route levels), the crash above kCrashSpeed, and the
    // route failure when the driven consist hits an AI consist.
    void onContactBegin(const Contact& c) override;
    // Free-roll stoppers stop a free consist; a neighbour's sensor links the coupler head to aim at.
    void onTriggerEnter(Collider& other) override;
    // A coupled neighbour's sensor leaving this unit's coupler zone: the consist splits there.
    void onTriggerExit(Collider& other) override;

    // Closes the couplers at the contact with `hitTr` (a contact collider of another unit) and
    // merges the two consists, when this unit is the one that acts: the driven consist's unit, or
    // else the unit whose consist comes first in the controller's list. The two ends of one
    // consist meeting (on a loop) couple nothing.
    void coupleTrains(Node* hitTr);
    // After the tapped clamp `pushedHook` was opened: opens the neighbour's facing clamp and cuts
    // the consist between the two units. The driver stays with the engine's part.
    void manualSplit(Node* pushedHook);
    // Derails every bogie and throws the unit sideways and round.
    void crashDerail();
    // Sets `derailed` (once) and tells the gameplay controller there was a crash.
    void markDerailed();
    // The unit a node belongs to: on its body, or a bogie's unit.
    static trainUnit* unitOf(Node* node);

    // Aims the visible coupler heads at the hooks they hold (near the camera only).
    void optUpdate() { hookRotation(); }
    void hookRotation();
    // true: hides both uncoupling targets; false: shows them (a target under an open clamp stays
    // hidden with its clamp).
    void hideSplitUI(bool x);
    void getDeltaRot();

    // Opens or closes a coupler end: the clamp object's activity and the flag together.
    void setClampF(bool coupled);
    void setClampB(bool coupled);

    // The motor factor 1 - powerCurve(v / topSpeed) at a speed in mph.
    float torqueFactor(float mph) const;

    // ---- state for tests and instruments
    bool brakeReleasing() const { return pauseBrake; }
    bool brakeReleaseArmed() const { return runAB; }
    const WheelFrictionCurve& workingFriction() const { return wfcF; }
    Node* hook(bool front) const { return (front ? hookF : hookB).get(); }
    Node* clamp(bool front) const { return (front ? clampF : clampB).get(); }
    bool clamped(bool front) const { return front ? clampedF : clampedB; }
    void setClamp(bool front, bool coupled) { front ? setClampF(coupled) : setClampB(coupled); }
    Node* tapTarget(bool front) const { return (front ? tapSplitF : tapSplitB).get(); }
    Node* couplerVisual(bool front) const { return (front ? couplerVisF : couplerVisB).get(); }
    double optPeriod() const { return optPeriod_; }

private:
    Routine antiBrake();
    void aimCoupler(Node* visual, bool coupled, Node* target);
    // Whether a sensor still overlaps one of this unit's coupler zones (the trigger volumes a
    // coupled neighbour's sensor sits in).
    bool sensorInZone(Collider& sensor) const;
    // Opens a coupler end after a split: the clamp, its tap target and the flag.
    void openForSplit(bool front);

    bool pBrake = false;
    Ref<Node> hookF, hookB;
    Ref<Node> tapSplitF, tapSplitB;
    Ref<Node> couplerVisF, couplerVisB;
    Ref<Collider> zoneF, zoneB;  // "couplerZoneF" / "couplerZoneB" under the body
    float oldRot = 0.f;
    bool pauseBrake = false;
    bool runAB = true;
    WheelFrictionCurve wfcF;
    double optPeriod_ = 0.0;
};

}  // namespace rc
