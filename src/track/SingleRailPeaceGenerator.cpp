#include "track/SingleRailPeaceGenerator.h"

namespace rc {
namespace {

// The same u across both sections, v = 0 on the first and 1 on the second.
std::vector<Vec2> sectionUVs(const std::vector<float>& u) {
    std::vector<Vec2> uvs;
    for (const float v : {0.f, 1.f})
        for (const float x : u) uvs.emplace_back(x, v);
    return uvs;
}

}  // namespace

const SinglePeaceGenerator::Layout& SingleRailPeaceGenerator::layout() const {
    static const Layout shape{"RailPeace_P1", kAnchors, {0,8,1, 1,8,9, 1,9,2, 2,9,10, 2,10,3, 3,10,11, 4,12,5, 5,12,13, 5,13,6, 6,13,14, 7,6,14, 7,14,15}, std::vector<Vec3>(16, Vec3(0.f, 1.f, 0.f)), sectionUVs({0.f, 0.09f, 0.13f, 0.22f, 0.f, 0.09f, 0.13f, 0.22f})};
    return shape;
}

}  // namespace rc
