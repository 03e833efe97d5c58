#include "track/GeneratorRail.h"

#include "track/PathPoint.h"
#include "track/TrackMeshGeneration.h"
#include "track/TrackPeace.h"

namespace rc {

namespace {
// The rail segment duplicates vertices along the rail heads' hard edges, so several trailing
// vertices land on one anchor.
constexpr VertexAnchor kTable[] = {{0, 6},  {3, 7},  {5, 4},  {6, 5},  {8, 5},  {11, 6},
                                   {12, 2}, {15, 3}, {17, 0}, {18, 1}, {20, 1}, {23, 2}};
const TrackMeshKind kKind{
    "Mesh_Rail", &PathPoint::meshRail, &PathPoint::vPointsRail, kTable, std::size(kTable),
    &TrackElement::railObj, /*copyUVs*/ true, /*addRenderer*/ true, nullptr};
}  // namespace

const TrackMeshKind& GeneratorRail::kind() { return kKind; }

void GeneratorRail::MoveVertices() {
    bendTrackSegments(pathPoints, kKind);
    CombineMeshes();
}

void GeneratorRail::CombineMeshes() { mergeTrackSegments(pathPoints, trackPeace.get(), kKind); }

}  // namespace rc
