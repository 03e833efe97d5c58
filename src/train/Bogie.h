#pragma once
// Bogie: one bogie of a unit: the hinge it turns on under the body, its wheels and its rail grips
// (the part that holds it on the rails). The derailment check that watches its wheels belongs to
// the coupling and derailment logic; this is the template's data.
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
    Ref<trainUnit> TU;
    Ref<HingeJoint> hingeJoint;  // the bogie's own hinge when the template leaves it empty
    std::vector<Ref<WheelCollider>> wheelColliders;
    Ref<Node> railGrips;
    int onRail = 0;  // wheels on the ground at the last check

    void onCreate() override;
};

}  // namespace rc
