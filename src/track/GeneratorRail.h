#pragma once
// GeneratorRail: builds the two rails of a track piece from the path points'
// template segments (see TrackMeshGeneration.h). Part of the path point controller's template; it
// runs only when the controller calls it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Mesh;
class PathPoint;
class TrackPeace;
struct TrackMeshKind;

class GeneratorRail : public Component {
public:
    std::vector<Ref<PathPoint>> pathPoints;
    Ref<TrackPeace> trackPeace;

    // Bends the segments, then merges them (CombineMeshes).
    void MoveVertices();
    void CombineMeshes();

    static const TrackMeshKind& kind();
};

}  // namespace rc
