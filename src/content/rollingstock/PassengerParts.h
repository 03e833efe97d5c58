#pragma once
// The passenger coach's inside: seats with their aisle points, the door points passengers walk
// through, the interior lamps and lit surfaces, and the paxTrainCar that ties them to the doors.
namespace rc {
class Node;
class trainUnit;
}

namespace rc::content {

inline constexpr float kCoachFloor = 1.35f;  // floor above the rail top, metres

// `doorZ`: the door pairs' places along the car (each with a right door "paxDoorN" and a left one).
void addPassengerCar(Node* body, trainUnit& unit, float hl, const float (&doorZ)[2]);

}  // namespace rc::content
