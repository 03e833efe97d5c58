#pragma once
// The one algorithm behind the four track mesh generators. Each generator bends the template
// segment of every path point so that the segment's trailing vertices meet the anchors of the next
// point, then merges the bent segments of its kind into one world-space mesh object that it hands
// to the piece. The generators differ only in the TrackMeshKind they pass.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Mesh;
class Material;
class Node;
class PathPoint;
class TrackElement;
struct TrackSegment;

// One trailing vertex of a segment and the anchor of the next point it is moved onto.
struct VertexAnchor {
    int vertex;
    int anchor;
};

struct TrackMeshKind {
    const char* resultName;                          // "Mesh_Track" ...
    TrackSegment PathPoint::*segment;                // the point's template segment of this kind
    std::span<const Vec3> PathPoint::*anchors;       // the point's anchors of this kind
    const VertexAnchor* table;
    std::size_t tableSize;
    Ref<Node> TrackElement::*pieceField;             // where the merged object goes on the piece
    bool copyUVs;
    bool addRenderer;                                // added switched off; the piece switches it on
    void (*finishMesh)(Mesh* mesh);                  // after normals and bounds, or null
    bool finishSetsNormals = false;                  // finishMesh writes every normal itself
};

// Longest straight run of segments the collision mesh joins into one, metres.
inline constexpr float kMaxColliderRun = 20.f;

// Bends the segment of every point but the last (the last point's anchors only serve as targets).
// A segment that spans several authored lengths gets a private copy of its template's vertex
// positions, its trailing vertices on the next point's anchors and the copies of its drawn-only
// part appended; any other keeps the template as it is, since the merge puts its trailing
// vertices on the anchors it shares with the next segment. The template is never changed.
void bendTrackSegments(const std::vector<Ref<PathPoint>>& points, const TrackMeshKind& kind);

// Merges the segments of the points before the closing point ("PathPointExtra") into one mesh in
// world coordinates, on a new node at the world origin; the points are left without their
// segments of this kind; hands the node to the piece (when given) keeping its world pose.
//
// Where two segments meet, both take their joint vertices from the one world position of the
// anchor they share, so the merged mesh has no cracks however far from the origin it lies. The
// node's holder also gets the collision mesh: the segments' solid part without the covered
// triangles, with one vertex per anchor and joint, and straight runs of segments (the same
// cross-section moved along a line) joined into one segment each, up to kMaxColliderRun long.
// Returns the new node.
Node* mergeTrackSegments(const std::vector<Ref<PathPoint>>& points, TrackElement* piece, const TrackMeshKind& kind);

// Bends and merges the segments of several kinds at once (the same result as bending and merging
// each in turn): the kinds are built side by side on worker threads (the calling thread takes
// what no worker has taken), from the points' poses gathered beforehand; the mesh objects are then
// handed to the piece in the order of `kinds`. Main thread only; nothing may move the points
// meanwhile.
void buildTrackMeshes(const std::vector<Ref<PathPoint>>& points, TrackElement* piece, std::span<const TrackMeshKind* const> kinds);

// The steps behind the functions above.
struct TrackMeshInput {
    std::vector<PathPoint*> points;  // null where a point is gone
    std::vector<Mat4> toWorld, toLocal;
    std::size_t closing = 0;         // index of the closing point (or the point count)
};
struct TrackMeshes {
    std::shared_ptr<Mesh> mesh, solid;
    std::shared_ptr<Material> material;
    bool shapeStarted = false;  // the collision shape's build has been started (startTrackShape)
};
TrackMeshInput gatherTrackMeshInput(const std::vector<Ref<PathPoint>>& points);
void bendTrackSegments(const TrackMeshInput& in, const TrackMeshKind& kind);
TrackMeshes mergeTrackSegments(const TrackMeshInput& in, const TrackMeshKind& kind);
// Leaves the points before the closing point without their segments of the kind.
void releaseTrackSegments(const TrackMeshInput& in, const TrackMeshKind& kind);
// Marks the meshes changed and starts building the collision shape of the solid one off the main
// thread (once; finishTrackMeshes does it when it has not been done).
void startTrackShape(TrackMeshes& meshes);
Node* finishTrackMeshes(TrackMeshes meshes, const TrackMeshInput& in, TrackElement* piece, const TrackMeshKind& kind);

}  // namespace rc
