#pragma once
// The level's mode canvases built from code: the track-builder canvas (parameter panel with
// readouts and step buttons, template chooser, delete button, section counter, limit panel, build
// tool panels), the main canvas with the start and loading panels, and the map canvas. Each control
// is wired to the editor or the mode switch and stored in their fields.
#include <string>
#include <vector>

namespace rc {
class Node;
class LayoutEditor;
class _GM_Switch;
class ObjectSpawner;
}  // namespace rc

namespace rc::content {

// Step values the parameter panel's buttons pass to the editor's setters.
inline constexpr int kDistanceStep = 10;  // metres
inline constexpr int kAngleStep = 15;     // degrees
inline constexpr int kRadiusStep = 10;    // metres
inline constexpr float kGradeStep = 0.1f; // metres
inline constexpr int kObjectTurnStep = 15; // degrees the scenery tool's turn buttons pass

// Names the template chooser shows, by template index.
const std::vector<std::string>& templateNames();

// canvas_TrackBuilder with pnl_TrackBuilder, pnl_ObjectPlacer and pnl_TrackSectionLimit; with a
// scenery placer, the scenery tool's controls in pnl_ObjectPlacer and pnl_MapObjectLimit.
Node* buildTrackBuilderCanvas(LayoutEditor& editor, _GM_Switch& modes, ObjectSpawner* placer = nullptr);
// canvas_Main with pnl_StartGame (btn_LoadGame, btn_NewLayout) and pnl_loading (txt_loading).
Node* buildMainCanvas(LayoutEditor& editor, _GM_Switch& modes);
// canvas_Map: exit and jump buttons and the crosshair that marks the jump point.
Node* buildMapCanvas(_GM_Switch& modes);
// The mode buttons of the gameplay screen (to the builder, to the map), added to `canvas`.
void addGameplayModeButtons(Node& canvas, _GM_Switch& modes);

}  // namespace rc::content
