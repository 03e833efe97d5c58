#pragma once
// Automation of what a player does to a consist by hand, for scripted runs of the game's scenes:
//   tapPin C M F|B   taps the screen where the uncoupling pin at the front (F) or back (B) end of
//                    unit M of consist C is drawn, as a finger would: the tap goes through the input
//                    and the gameplay tap handling like any other. It fails while that pin is hidden
//                    (couplers not shown) or off the screen.
//   openDoors C M    opens every door of unit M of consist C (a coach's passenger doors).
namespace rc {

void registerConsistAutomation();

}  // namespace rc
