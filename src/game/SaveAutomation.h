#pragma once
// Automation of the scene save and the scenery tool, for scripted runs and end-to-end tests.
//
// Actions:  placeObject ID [X Z]          the scenery tool: choose entry ID, spawn it (at X Z when
//                                         given: the build camera's target goes there first),
//                                         follow the camera target and place it
//           rotateObject STEP             the turn buttons
//           deleteObject                  the delete button
//           saveScene                     save now (as the app does when it goes to the background)
//           loadScene                     the start panel's "Load saved game" button; waits until
//                                         the load has finished
//           placeConsist ELEMENT DIST UNIT...   a consist on element ELEMENT, its front DIST metres
//                                         along it; a unit name ending in '-' stands reversed
//           freightLoad CONSIST UNIT FRACTION   a wagon's load (0..1) as a loader would leave it
//           buildLimits TEL MOL BUDGET    the three build limits, as raised by the adverts
//           layoutSnapshot write|check NAME     writes the layout (every end connector, switch,
//                                         scenery pose, consist with each unit's load and mass,
//                                         the limits and the player) to a file in the data folder,
//                                         or checks the scene against one (ends within 1 cm and
//                                         0.1 degrees, units within 5 cm, masses within 1 kg)
// Probes:   objects (placed), trees.alive, trees.colliders, loading (0/1), save.exists (0/1),
//           save.loadable (0/1), MOL, unitBudget, yRotation, preplace (0/1),
//           object.N.id|x|y|z|yaw
namespace rc {

void registerSaveAutomation();

}  // namespace rc
