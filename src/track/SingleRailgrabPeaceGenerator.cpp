/*
 * Supplies a fixed layout of two separate quads, across anchors 0-1 and 2-3.
 */
#include "track/SingleRailgrabPeaceGenerator.h"

namespace rc {

const SinglePeaceGenerator::Layout& SingleRailgrabPeaceGenerator::layout() const {
    static const Layout shape{"TrackPeace_P1", kAnchors, {0,5,4, 0,1,5, 2,6,7, 2,7,3}, {}, {}};
    return shape;
}

}  // namespace rc
