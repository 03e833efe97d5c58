#pragma once
// The first playable level (the menu and "loadlevel" that lead into it are content/menu's).
//
//   "P2_0"       terrain with trees, sun and sky, the map's own siding with a train on it, the
//                three mode cameras and canvases, the track editor and the mode switch; a new
//                layout starts at (0, 0, -150)
#include "platform/math/Math.h"

namespace rc {
class Node;
class Runtime;
class LayoutEditor;
}  // namespace rc

namespace rc::content {

inline constexpr const char* kLevelScene = "P2_0";
// The same world opened with the saved game: the map's own track, then the saved layout loads by
// itself on the first frame (the level's own train stands back).
inline constexpr const char* kSavedGameScene = "M3";

// Where the map's siding lies: a straight along +z that ends just short of where a new layout
// starts, so the player joins it with a connecting piece. It reaches back far enough for the
// level's train to be driven 200 m back from where it stands and brake to a stop.
inline constexpr float kSidingStartZ = -680.f;
inline constexpr float kSidingLength = 420.f;
inline constexpr float kTrainSpawnZ = -300.f;  // the front of the level's train
// Where the player starts on foot: beside the siding, behind the train (a node "playerStart").
inline constexpr Vec3 kPlayerStart{-6.f, 0.2f, kTrainSpawnZ - 85.f};

void registerLevels(Runtime& runtime);
// The track editor with the settings of generated track and the three element templates (track
// piece, left and right turnout), on `parent`; `TEL` 0 until a layout starts.
LayoutEditor* createLayoutEditor(Node* parent);
// The level's contents, built into the current scene (used by the scene and by tests).
void buildLevelP2_0();
void buildLevelM3();

}  // namespace rc::content
