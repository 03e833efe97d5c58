#pragma once
// SingleBasePeaceGenerator: one base (normals recalculated) segment between two cross-sections of 6 anchors each (see
// SinglePeaceGenerator).
#include "track/SinglePeaceGenerator.h"

namespace rc {

class SingleBasePeaceGenerator : public SinglePeaceGenerator {
public:
    static constexpr int kAnchors = 6;  // per section
    const Layout& layout() const override;
};

}  // namespace rc
