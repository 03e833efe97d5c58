#pragma once
// Low-poly meshes of the rolling stock, one per unit type, in the body's frame: x right, y up from
// the top of the rail, z forward (the F end at z = +halfLength). Colours are per vertex, so each
// unit draws with one white material.
#include "platform/render/Mesh.h"

namespace rc::content::stock {

struct Livery {
    Vec4 body;       // the railway's colour
    Vec4 trim;       // window bands, stripes
    Vec4 roof{0.46f, 0.47f, 0.49f, 1.f};
    Vec4 frame{0.13f, 0.13f, 0.14f, 1.f};   // underframe, bogies
    Vec4 glass{0.10f, 0.14f, 0.18f, 1.f};
};

MeshPtr dieselRoadBody(float halfLength, const Livery& l);
MeshPtr dieselSwitcherBody(float halfLength, const Livery& l);
MeshPtr steamEngineBody(float halfLength, const Livery& l);
MeshPtr tenderBody(float halfLength, const Livery& l);
MeshPtr coachBody(float halfLength, const Livery& l);
MeshPtr hopperBody(float halfLength, const Livery& l);
MeshPtr boxCarBody(float halfLength, const Livery& l);
// The flat car's deck, and the cargo loads it may carry (`cargo` 0 crates, 1 pipes, 2 a covered load).
MeshPtr flatCarBody(float halfLength, const Livery& l);
MeshPtr flatCarCargo(float halfLength, int cargo);
inline constexpr int kFlatCarCargoKinds = 3;
float flatCarDeckTop();  // metres above the rail
// The hopper's coal heap, one metre long (scaled along the car to fit), and its lowest and highest
// centre heights above the rail.
MeshPtr coalHeap();
float hopperHeapLow();
float hopperHeapHigh();

// A bogie frame with its two axles' wheels (radius in metres), centred on the bogie's pivot.
MeshPtr bogieMesh(float wheelRadius, float wheelBase, const Livery& l);
// A coupler head pointing along +z from the hook's origin.
MeshPtr couplerMesh(const Livery& l);

}  // namespace rc::content::stock
