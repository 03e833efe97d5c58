#pragma once
// Puts the gameplay camera together on a camera node: the camFollow, its sensor volume, the touch
// digest it zooms by (when the scene has none), and the stand-in for the player (the scene object
// named "character", when the scene has none) whose head the first-person views sit at.
namespace rc {

class Node;
class camFollow;

inline constexpr float kCameraSensorRadius = 1.5f;  // metres

camFollow* addGameplayCamera(Node& cameraNode);

}  // namespace rc
