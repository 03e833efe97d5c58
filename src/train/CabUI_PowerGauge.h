#pragma once
// CabUI_PowerGauge: the cab's power gauge, reading the engine's signed traction demand: forward
// swings the needle one way, reverse the other.
#include "train/CabGauge.h"

namespace rc {

class CabUI_PowerGauge : public CabGauge {
public:

protected:
    float needleAngle(const trainUnit& engine) const override;
};

}  // namespace rc
