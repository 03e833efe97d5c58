/*
 * Supplies the rail guide's settings to the shared bend and merge functions; both steps read the
 * same kKind.
 */
#include "track/GeneratorRailgrab.h"

#include "track/PathPoint.h"
#include "track/TrackMeshGeneration.h"
#include "track/TrackPeace.h"

namespace rc {

namespace {
// Anchor order differs from vertex order: vertex 1 lands on anchor 1 and vertex 2 on anchor 0.
constexpr VertexAnchor kTable[] = {{1, 1}, {2, 0}, {5, 2}, {6, 3}};
// Collision only: no UVs and no renderer.
const TrackMeshKind kKind{
    "Mesh_Railgrab", &PathPoint::meshRailgrab, &PathPoint::vPointsRailgrab, kTable, std::size(kTable),
    &TrackElement::railgrabObj, /*copyUVs*/ false, /*addRenderer*/ false, nullptr};
}  // namespace

const TrackMeshKind& GeneratorRailgrab::kind() { return kKind; }

void GeneratorRailgrab::MoveVertices() {
    bendTrackSegments(pathPoints, kKind);
    CombineMeshes();
}

void GeneratorRailgrab::CombineMeshes() { mergeTrackSegments(pathPoints, trackPeace.get(), kKind); }

}  // namespace rc
