/*
 * Supplies the track bed's settings to the shared functions, bending the points' segments before
 * merging them into one mesh.
 */
#include "track/GeneratorTrack.h"

#include "track/PathPoint.h"
#include "track/TrackMeshGeneration.h"
#include "track/TrackPeace.h"

namespace rc {

namespace {
// Odd vertices 1 to 7 land on anchors 0 to 3, the four that vPointsTrack uses.
constexpr VertexAnchor kTable[] = {{1, 0}, {3, 1}, {5, 2}, {7, 3}};
const TrackMeshKind kKind{
    "Mesh_Track", &PathPoint::meshTrack, &PathPoint::vPointsTrack, kTable, std::size(kTable),
    &TrackElement::trackObj, /*copyUVs*/ true, /*addRenderer*/ true, nullptr};
}  // namespace

const TrackMeshKind& GeneratorTrack::kind() { return kKind; }

void GeneratorTrack::MoveVertices() {
    bendTrackSegments(pathPoints, kKind);
    CombineMeshes();
}

void GeneratorTrack::CombineMeshes() { mergeTrackSegments(pathPoints, trackPeace.get(), kKind); }

}  // namespace rc
