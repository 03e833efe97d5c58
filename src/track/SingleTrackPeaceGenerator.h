#pragma once
// SingleTrackPeaceGenerator: one track bed segment between two cross-sections of 4 anchors each (see
// SinglePeaceGenerator).
#include "track/SinglePeaceGenerator.h"

namespace rc {

class SingleTrackPeaceGenerator : public SinglePeaceGenerator {
public:
    static constexpr int kAnchors = 4;  // per section
    const Layout& layout() const override;
};

}  // namespace rc
