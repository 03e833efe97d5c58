#pragma once
// Automation of the track editor and the modes, for scripted runs and end-to-end tests.
//
// Actions:  newLayout                     start a new layout (the start panel's button)
//           grow ELEMENT CONNECTOR        the new-piece button of a connector (element by list index)
//           select ELEMENT                touch an element
//           connect ELEMENT CONNECTOR     the connect button of a connector
//           template T                    choose the template for new elements
//           deleteSelected                the delete button
//           throw ELEMENT [SWITCH]        throw a junction's points (as the lever tap does)
//           mode M | buildTool T          switch the game mode or the build tool
//           tapButton ELEMENT CONNECTOR grow|connect   pan the builder camera to a connector, then
//                                         tap its world button where the screen shows it
//           tapElement ELEMENT            pan to an element, then tap its track bed (selects it)
//           look ELEMENT CONNECTOR        pan the builder camera to a connector
//           driveTo ELEMENT [DIR [UNIT]]  run the driven consist (DIR +1 forward, -1 back) at a
//                                         steady speed until unit UNIT stands on ELEMENT, then stop
// Probes:   mode, tbMode, selected (list index or -1), approved (connect buttons offered), TEL,
//           elements, searching (0/1), cantPlace (0/1), element.N.type|free|linked.C|switch,
//           piece.N.angle|distance|radius|grade|direction, driver (idle/driving/braking/arrived),
//           unitElement.N.M (the element under unit M of consist N, -1 off the track),
//           lastTap (ok, pending, not on screen, target gone)
namespace rc {

void registerEditorAutomation();

}  // namespace rc
