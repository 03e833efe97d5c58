#pragma once
// trainUnit: one locomotive, tender, coach or wagon: a body on two bogies whose wheel colliders roll
// on the rails. Every physics step it takes its consist's axes; an engine turns them into motor
// torque on its wheels, every unit turns the brake axis into brake torque and adjusts its wheels'
// longitudinal grip. It carries its couplers (front F and back B), its cab and exit positions, and
// links to the optional components other parts of the game own (passenger car, freight, destination
// marker, engine sound and lights).
//
// Speeds here are miles per hour: the body's speed in metres per second times 2.2369.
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
class RigidBody;
class Bogie;
class destAgent;

class trainUnit : public Component {
public:
    static constexpr float kMphPerMetrePerSecond = 2.2369f;
    static constexpr float kTinyTorque = 0.000001f;   // N m: a wheel's motor torque is never exactly 0
    static constexpr double kBrakeReleaseSeconds = 0.05;
    static constexpr double kBrakeHoldSeconds = 2.0;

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
    Node* tapTarget(bool front) const { return (front ? tapSplitF : tapSplitB).get(); }
    Node* couplerVisual(bool front) const { return (front ? couplerVisF : couplerVisB).get(); }
    double optPeriod() const { return optPeriod_; }

private:
    Routine antiBrake();
    void aimCoupler(Node* visual, bool coupled, Node* target);

    bool pBrake = false;
    Ref<Node> hookF, hookB;
    Ref<Node> tapSplitF, tapSplitB;
    Ref<Node> couplerVisF, couplerVisB;
    float oldRot = 0.f;
    bool pauseBrake = false;
    bool runAB = true;
    WheelFrictionCurve wfcF;
    double optPeriod_ = 0.0;
};

}  // namespace rc
