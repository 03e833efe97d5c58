#pragma once
// TestGauge: a calibration needle that sweeps 0 to 200 degrees, one degree a frame, and starts over.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class TestGauge : public Component {
public:
    static constexpr int kSweep = 200;  // degrees before it wraps

    Ref<Node> rect_Needle;
    int value = 0;

    void onStart() override;
    void onFrame() override;
};

}  // namespace rc
