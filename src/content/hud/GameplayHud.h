#pragma once
// The gameplay screen, canvas_Gameplay: the driving controls in two mirrored layouts, the
// speedometer, the pause menu with its help pages, the message panel, the crash notice and the
// climbing and locked-content panels, all wired to the gameplay controller.
namespace rc {
class Canvas;
class gpControl;
}  // namespace rc

namespace rc::content {

// Builds the canvas as a new root and hands its controls to `gp`. Driving controls, the pause
// menu and every notice start hidden.
Canvas* buildGameplayHud(gpControl& gp);

}  // namespace rc::content
