#pragma once
// Automation for the gameplay camera and the player (registered when a gameplay camera is set up):
//   view                    the view button (setView)
//   jumpCar D               the outside view's car buttons (-1 previous, +1 next)
//   exitTrain               the exit button
//   goNear NAME [DIST]      the player stands DIST metres (default 15) behind the named node and
//                           looks at it (a jump to a map position, then the head turned)
//   tapNode NAME            a tap on the screen point where the main camera shows the named node
// Probes:
//   camera.mode             0 on foot, 1 riding, 2 outside
//   camera.target           "C/U": consist C, unit U of the followed unit; "none"
//   camera.height|angle|distance|unit   height, adjust (degrees), distance, tUnit
//   camera.heading          the camera's own heading, degrees 0..360
//   plrTrain                index of the driven consist in the list, -1 for none
//   plrEngine               "C/U" of the driven engine, "none"
//   player.inCab|rides      1 / 0
namespace rc {

void registerCameraAutomation();

}  // namespace rc
