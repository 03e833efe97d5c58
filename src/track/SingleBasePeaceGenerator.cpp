/*
 * Supplies a fixed layout that joins anchors 0-1-2 and 3-4-5 into two separate strips and leaves 2
 * to 3 open.
 */
#include "track/SingleBasePeaceGenerator.h"

namespace rc {

const SinglePeaceGenerator::Layout& SingleBasePeaceGenerator::layout() const {
    static const Layout shape{"BasePeace_P1", kAnchors, {0,6,1, 1,6,7, 1,7,2, 2,7,8, 3,9,4, 4,9,10, 4,10,5, 5,10,11}, {}, {{1.f, 0.f}, {1.f, 0.8f}, {1.f, 1.f}, {0.f, 1.f}, {0.f, 0.8f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.8f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.8f}, {1.f, 0.f}}};
    return shape;
}

}  // namespace rc
