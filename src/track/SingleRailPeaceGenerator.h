#pragma once
// SingleRailPeaceGenerator: one pair of rails segment between two cross-sections of 8 anchors each (see
// SinglePeaceGenerator).
#include "track/SinglePeaceGenerator.h"

namespace rc {

class SingleRailPeaceGenerator : public SinglePeaceGenerator {
public:
    static constexpr int kAnchors = 8;  // per section
    const Layout& layout() const override;
};

}  // namespace rc
