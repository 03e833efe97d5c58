#pragma once
// The player character of the levels: the node "character" (tag "Player") with its body, feet,
// head, the facing trigger ("PlayerFacingTrigger") that climb spots and automatic doors feel, and a
// low-poly figure seen in the outside view.
#include "platform/math/Math.h"

namespace rc {
class Node;
class characterX;
}  // namespace rc

namespace rc::content {

// The character's own layer: tap rays (the default layer only) look through its body, and unit
// shells let it pass (it stands on their walkways instead).
inline constexpr int kPlayerLayer = 18;

// Builds the character standing at `position`, facing `heading` degrees; registers its script
// commands. Returns the character.
characterX* buildPlayerCharacter(Vec3 position, float heading);

}  // namespace rc::content
