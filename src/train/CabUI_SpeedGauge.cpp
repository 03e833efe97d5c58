/*
 * Scales speed to a negative angle: 30 mph at coef 2 gives -60 degrees.
 */
#include "train/CabUI_SpeedGauge.h"

#include "platform/core/Node.h"
#include "train/trainUnit.h"

namespace rc {

float CabUI_SpeedGauge::needleAngle(const trainUnit& engine) const { return -(engine.speed * coef); }

}  // namespace rc
