#pragma once
// Automation probes of the track network:
//   elements                                 number of elements in the layout
//   cantPlaceTrack                           true / false
//   element.N.type                           0 piece, 1 junction
//   element.N.pathPoints                     number of centre-line nodes
//   element.N.connector.K.linked             true / false
//   element.N.endPoint                       "x,y,z" (also .x .y .z as numbers)
//   element.N.vertices.track|rail|railgrab|base   vertex count of a generated mesh
//   element.N.generating                     true / false
#include <optional>
#include <string>

namespace rc {
class Automation;
void registerTrackAutomation(Automation& automation);
// The element probes above for a dotted name ("element.3.endPoint.x"); nullopt when unknown. A
// scene whose editor registers element probes of its own falls back to these.
std::optional<std::string> trackElementProbe(const std::string& dotted);
}  // namespace rc
