#pragma once
// PathPoint: one point of a track piece's centre line while the piece is being generated. It
// carries the four template segments that begin at the point (track bed, rail, rail guide, base)
// and the anchors of the point's cross-section of each kind; the segment of the previous point is
// bent so that its trailing vertices land on these anchors.
//
// A piece is generated from hundreds of points within one frame, so a point is kept light: its
// segments are not nodes of their own (a segment is authored to start at its point, so it shares
// the point's frame), and the anchors of one cross-section are positions in the point's frame
// (an anchor group) from a table that every point made from the template shares.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rc {

// One template segment as a path point carries it, in the point's frame.
struct TrackSegment {
    MeshPtr mesh;           // the template segment, shared by every point and never changed
    MaterialPtr material;   // lent to the merged mesh; none for the rail guide
    // The point's private copy of the vertex positions once the segment is bent; empty until then.
    std::vector<Vec3> bent;
    // The leading vertices and triangle indices that form the segment's solid surface (what the
    // piece's collider is made of); what follows them is only drawn (sleepers). 0 = all of it.
    std::uint32_t solidVertices = 0;
    std::uint32_t solidIndices = 0;
    // Triangle indices [coveredBegin, coveredEnd) of the solid part lie under another kind's
    // surface everywhere (the base's top under the track bed): drawn, but left out of the collider,
    // since nothing can reach them. Both 0 = none.
    std::uint32_t coveredBegin = 0;
    std::uint32_t coveredEnd = 0;
    // The length the template is authored for. A segment bent over a longer span carries copies of
    // its drawn-only part laid on along the span at this pitch (sleepers on a long straight run-in);
    // 0 = never.
    float authoredLength = 0.f;
    std::uint32_t decorationCopies = 0;  // set by the bend: copies appended after the template's vertices

    bool present() const { return mesh != nullptr; }
    const std::vector<Vec3>& vertices() const { return bent.empty() ? mesh->vertices : bent; }
    bool partlySolid() const { return solidIndices > 0 && mesh && solidIndices < mesh->triangles.size(); }
    // Vertices of the drawn-only part (the part that is copied along a long span).
    std::size_t decorationVertices() const { return partlySolid() ? mesh->vertices.size() - solidVertices : 0; }
    // Leaves the point without this segment (once it is merged into the piece's mesh).
    void release() {
        mesh.reset();
        material.reset();
        bent = {};
        decorationCopies = 0;
    }
};

class PathPoint : public Component {
public:
    TrackSegment meshTrack, meshRail, meshRailgrab, meshBase;
    // Anchors of the cross-sections, in the point's frame.
    std::span<const Vec3> vPointsTrack;     // 4 used
    std::span<const Vec3> vPointsRail;      // 8 used
    std::span<const Vec3> vPointsRailgrab;  // 4 used
    std::span<const Vec3> vPointsBase;      // 6 used

    // World position of anchor k of a cross-section (the origin of the point when there is none).
    Vec3 anchorPosition(std::span<const Vec3> anchors, std::size_t k) const;

    // Drops the segments and the anchor groups and removes this behaviour, leaving a bare node that
    // only marks the centre line.
    void CleanUp();
};

}  // namespace rc
