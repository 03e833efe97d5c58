#pragma once
// The showroom's 2D side: a canvas with every kind of UI element, sounds behind the controls and
// a looping engine hum, and a sky that runs through a day in two minutes. Built into the current
// scene after the showroom's 3D content.
namespace rc {
class Runtime;
namespace content {

void addShowroomUi(Runtime& runtime);

}  // namespace content
}  // namespace rc
