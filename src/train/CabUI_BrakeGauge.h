#pragma once
// CabUI_BrakeGauge: the cab's brake gauge; full brake swings the needle 150 degrees.
#include "train/CabGauge.h"

namespace rc {

class CabUI_BrakeGauge : public CabGauge {
public:

protected:
    float needleAngle(const trainUnit& engine) const override;
};

}  // namespace rc
