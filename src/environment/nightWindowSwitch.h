#pragma once
// nightWindowSwitch: a lit window that shows at night only. Each window checks the sky on its own
// period, so a street's windows light up one by one rather than all at once.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

class nightWindowSwitch : public Component {
public:
    static constexpr double kFirstCheck = 1.0;  // seconds after start
    static constexpr float kMinPeriod = 10.f;   // seconds between checks, drawn once per window
    static constexpr float kMaxPeriod = 30.f;

    // Shows the window's renderer exactly when the sky reports night (nothing without a sky).
    void switchLight();

    void onStart() override;

    // The period this window drew (seconds), for tests.
    float period() const { return period_; }

private:
    Ref<MeshRenderer> mr;
    float period_ = 0.f;
};

}  // namespace rc
