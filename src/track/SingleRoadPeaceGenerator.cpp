#include "track/SingleRoadPeaceGenerator.h"

namespace rc {
namespace {

// The same u across both sections, v = 0 on the first and 1 on the second.
std::vector<Vec2> sectionUVs(const std::vector<float>& u) {
    std::vector<Vec2> uvs;
    for (const float v : {0.f, 1.f})
        for (const float x : u) uvs.emplace_back(x, v);
    return uvs;
}
// Anchors per section, left to right: 0 foot and 1 top of the left face, 2 and 3 the top surface's
// left and right edges, 4 top and 5 foot of the right face.
std::vector<Vec3> roadNormals() {
    const Vec3 left(-1.f, 0.f, 0.f), up(0.f, 1.f, 0.f), right(1.f, 0.f, 0.f);
    return {left, left, up, up, right, right, left, left, up, up, right, right};
}

}  // namespace

const SinglePeaceGenerator::Layout& SingleRoadPeaceGenerator::layout() const {
    static const Layout shape{"TrackPeace_P1", kAnchors, {0,6,7, 0,7,1, 2,8,9, 2,9,3, 4,10,11, 4,11,5}, roadNormals(), sectionUVs({0.f, 0.05f, 0.05f, 0.95f, 0.95f, 1.f})};
    return shape;
}

}  // namespace rc
