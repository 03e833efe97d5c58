/*
 * Turns the brake axis into a needle angle: 0.5 gives -75 degrees.
 */
#include "train/CabUI_BrakeGauge.h"

#include "platform/core/Node.h"
#include "train/trainUnit.h"

namespace rc {

float CabUI_BrakeGauge::needleAngle(const trainUnit& engine) const { return engine.bAxis * -kFullScale; }

}  // namespace rc
