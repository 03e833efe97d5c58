#pragma once
// CabUI_SpeedGauge: the cab's speedometer needle.
#include "train/CabGauge.h"

namespace rc {

class CabUI_SpeedGauge : public CabGauge {
public:
    float coef = 2.f;  // degrees of needle travel per mph

protected:
    float needleAngle(const trainUnit& engine) const override;
};

}  // namespace rc
