/*
 * Supplies a fixed layout of three adjoining quads across anchors 0 to 3, with normals up and v
 * running from 0 to 1.
 */
#include "track/SingleTrackPeaceGenerator.h"

namespace rc {

const SinglePeaceGenerator::Layout& SingleTrackPeaceGenerator::layout() const {
    static const Layout shape{"TrackPeace_P1", kAnchors, {0,4,1, 1,4,5, 1,5,2, 2,5,6, 2,6,3, 3,6,7}, std::vector<Vec3>(8, Vec3(0.f, 1.f, 0.f)), {{0.f, 0.f}, {0.15f, 0.f}, {0.85f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {0.15f, 1.f}, {0.85f, 1.f}, {1.f, 1.f}}};
    return shape;
}

}  // namespace rc
