#pragma once
// What the walking character meets on a unit: the hollow cabs and coach interior it can stand in,
// climb spots (cab doors on engines, the steps at the coach's doors, ladders on wagons), seats in
// the coach, and beside each engine's cab a prompt whose tap target puts the player in the cab.
namespace rc {
class Node;
class trainUnit;
}  // namespace rc

namespace rc::content {

inline constexpr float kCabFloor = 1.5f;  // metres above the rail top: cab and coach floors

// Fits the unit built from template `name` (its body node `body`, half length `hl`, metres).
void addPlayerFittings(Node* body, trainUnit& unit, const char* name, float hl);

}  // namespace rc::content
