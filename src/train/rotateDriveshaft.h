#pragma once
// rotateDriveshaft: a drive shaft (or cardan) spinning about its own z axis with a wheel.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class WheelCollider;

class rotateDriveshaft : public Component {
public:
    static constexpr float kDegreesPerRpmSecond = 4.f;

    Ref<WheelCollider> wc;

    void onFrame() override;
};

}  // namespace rc
