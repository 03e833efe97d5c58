/*
 * Scales the signed traction axis to degrees: -0.5 gives +75 degrees.
 */
#include "train/CabUI_PowerGauge.h"

#include "platform/core/Node.h"
#include "train/trainUnit.h"

namespace rc {

float CabUI_PowerGauge::needleAngle(const trainUnit& engine) const { return engine.tAxis * -kFullScale; }

}  // namespace rc
