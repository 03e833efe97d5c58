#pragma once
// SingleRailgrabPeaceGenerator: one rail guide (never drawn by the track; normals recalculated) segment between two cross-sections of 4 anchors each (see
// SinglePeaceGenerator).
#include "track/SinglePeaceGenerator.h"

namespace rc {

class SingleRailgrabPeaceGenerator : public SinglePeaceGenerator {
public:
    static constexpr int kAnchors = 4;  // per section
    const Layout& layout() const override;
};

}  // namespace rc
