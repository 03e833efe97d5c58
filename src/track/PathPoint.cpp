/*
 * Turns cross-section anchors into world positions and strips a point down to its bare node.
 */
#include "track/PathPoint.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {

Vec3 PathPoint::anchorPosition(std::span<const Vec3> anchors, std::size_t k) const {
    return node().transformPoint(k < anchors.size() ? anchors[k] : Vec3(0.f));
}

void PathPoint::CleanUp() {
    for (TrackSegment* segment : {&meshTrack, &meshRail, &meshRailgrab, &meshBase}) segment->release();
    // These spans only view a shared table, so clearing them frees nothing.
    vPointsTrack = vPointsRail = vPointsRailgrab = vPointsBase = {};
    destroy(this);
}

}  // namespace rc
