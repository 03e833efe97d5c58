#pragma once
// What makes a unit sound, light up and move: the engines' running sound, brake air, bell and horn,
// head and cab lights, exhaust smoke and cab instruments; every unit's wheel squeal, rumble and
// turning wheels; a tender's rear lamp; the steam engine's rods and valve gear.
namespace rc {
class Node;
class trainUnit;
}  // namespace rc

namespace rc::content {

// Fits the unit built from template `name` (its body node `body`, half length `hl`, metres).
void addUnitFx(Node* body, trainUnit& unit, const char* name, float hl);

}  // namespace rc::content
