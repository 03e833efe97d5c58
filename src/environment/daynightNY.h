#pragma once
// daynightNY: scenery whose materials glow at night (lit windows, lamp glass): the emission grows
// from nothing by day to full at night with the sky's hour.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

class daynightNY : public Component {
public:
    static constexpr float kNightGlow = 3.f;  // emission strength at night

    std::vector<Ref<MeshRenderer>> MR;  // renderers whose shared material glows
    float n = 0.f;                      // day factor, 0 night .. 1 day

    // The day factor at `hour` (0..24): 0 through the night (also at exactly 0, 3 and 21), 1 from
    // 10 to 14 inclusive, and a linear dawn and dusk between.
    static float dayFactor(float hour);
    // The "_EmissionColor" for a day factor.
    static Vec4 emissionFor(float dayFactor);

    void onFrame() override;
};

}  // namespace rc
