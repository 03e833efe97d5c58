#pragma once
// SingleRoadPeaceGenerator: one road: a left side face, the top surface and a right side face, three separate quads with hard normals segment between two cross-sections of 6 anchors each (see
// SinglePeaceGenerator).
#include "track/SinglePeaceGenerator.h"

namespace rc {

class SingleRoadPeaceGenerator : public SinglePeaceGenerator {
public:
    static constexpr int kAnchors = 6;  // per section
    const Layout& layout() const override;
};

}  // namespace rc
