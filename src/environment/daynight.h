#pragma once
// daynight: scenery whose materials blend between a day and a night look with the sky's hour, and
// take a tint from the ambient sky by day.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

class daynight : public Component {
public:
    static constexpr float kTintFrom = 0.4f;     // day factor above which the ambient tint applies
    static constexpr float kAmbientGain = 1.5f;  // tint = ambient sky colour times this

    std::vector<Ref<MeshRenderer>> MR;  // renderers whose shared material blends
    float n = 0.f;                      // day factor, 0 night .. 1 day

    // The day factor at `hour` (0..24). At exactly 0, 3, 10, 14 and 21 the hour says nothing and
    // `previous` is kept.
    static float dayFactor(float hour, float previous);

    void onFrame() override;

private:
    Vec4 ambientColor{1.f};
};

}  // namespace rc
