#pragma once
// GeneratorBase: builds the base, the flat-shaded ballast bed and embankment of a track piece from the path points'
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

class GeneratorBase : public Component {
public:
    std::vector<Ref<PathPoint>> pathPoints;
    Ref<TrackPeace> trackPeace;

    // Bends the segments, then merges them (CombineMeshes).
    void MoveVertices();
    void CombineMeshes();
    // Flat shading: every vertex of a triangle gets that triangle's face normal (a vertex shared by
    // several triangles keeps the last one). Logs "Mesh is null." without a mesh.
    static void AssignSameSmoothingGroup(Mesh* mesh);

    static const TrackMeshKind& kind();
};

}  // namespace rc
