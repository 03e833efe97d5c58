#pragma once
// The freight parts of the wagon templates: the load manager that turns a load into mass, the
// hopper's coal heap with its freight trigger and dust, the flat car's cargo choice, and the
// destination marker every freight car carries.
namespace rc {
class Node;
class trainUnit;
}

namespace rc::content {

inline constexpr int kFreightTriggerLayer = 2;  // "Ignore Raycast": taps look through it
inline constexpr int kHopperWallLayer = 2;      // the end walls the heap is sized against

struct FreightSettings {
    float emptyWeight = 0.f;    // kg, the whole wagon
    float maxLoadWeight = 0.f;  // kg
    float load = 0.f;           // template load, 0..1
};

// The load manager over the unit's body and both bogies.
void addLoadManager(Node* body, trainUnit& unit, const FreightSettings& settings);
// The destination marker with one indicator lamp on each side at `height` metres.
void addDestinationMarker(Node* body, trainUnit& unit, float hl, float height);
// The coal heap, its low and high points, the freight trigger, the dust and the end walls.
void addCoalLoad(Node* body, trainUnit& unit, float hl);
// The flat car's cargo models, one of them shown at start.
void addRandomCargo(Node* body, float hl);

}  // namespace rc::content
