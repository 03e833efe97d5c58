#pragma once
// The gameplay screen, canvas_Gameplay: the driving controls in two mirrored layouts, the
// speedometer, the view and exit buttons, the outside view's car buttons, the message panel, the
// crash notice and the climbing and locked-content panels, all wired to the gameplay controller;
// and canvas_Pause over every other canvas, with the pause menu (which holds the safety reset) and
// the help pages that take its place. Both lay themselves out again when the screen changes shape
// (wide screens keep the driving controls side by side along the bottom, upright ones stack them).
namespace rc {
class Canvas;
class gpControl;
}  // namespace rc

namespace rc::content {

// canvas_Pause's sort order: above the level's main canvas (the start and loading panels).
inline constexpr int kPauseCanvasOrder = 20;

// Builds both canvases as new roots and hands their controls to `gp`; returns canvas_Gameplay.
// Driving controls, the pause menu and every notice start hidden.
Canvas* buildGameplayHud(gpControl& gp);

}  // namespace rc::content
