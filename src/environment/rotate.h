#pragma once
// rotate: spins its object about its own up axis (a windmill, a sign), at a steady rate.
#include "platform/core/Component.h"

namespace rc {

class rotate : public Component {
public:
    static constexpr float kDegreesPerSecond = 45.f;

    void onFrame() override;
};

}  // namespace rc
