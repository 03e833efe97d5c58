#pragma once
// Bogie: one bogie of a unit: the hinge it turns on under the body, its wheels and its rail grips
// (the part that holds it on the rails). From 5 s after it starts it checks after every physics
// step that at least one of its wheels touches the rails; when none does, it derails.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;
class HingeJoint;
class WheelCollider;
class trainUnit;

class Bogie : public Component {
public:
    static constexpr double kCheckDelay = 5.0;  // seconds after the start step: wheels settle first

    Ref<trainUnit> TU;
    Ref<HingeJoint> hingeJoint;  // the bogie's own hinge when the template leaves it empty
    std::vector<Ref<WheelCollider>> wheelColliders;
    Ref<Node> railGrips;
    int onRail = 0;  // wheels on the ground at the last check

    void onCreate() override;
    void onStart() override;

    void StartCheckDelayed();
    // Lets the bogie off the rails (its grips go) and marks its unit derailed.
    void Derail();
    bool checking() const { return checking_; }

private:
    // Runs for as long as the bogie lives, once after every physics step (also after a derailment).
    Routine Check();
    bool checking_ = false;
};

}  // namespace rc
