#pragma once
// ShowroomDaylight: a plain day-night cycle that writes RenderSettings (sun, ambient, fog, sky
// gradient, day blend) from an hour of the day, for scenes that have no sky component.
#include "platform/core/Component.h"
#include "platform/render/RenderSettings.h"

namespace rc::content {

class ShowroomDaylight : public Component {
public:
    float hour = 10.f;        // 0..24
    float hoursPerSecond = 0.f;  // 0: the clock stands still

    void setHour(float h);
    void onStart() override { apply(); }
    void onFrame() override;

    // The lighting of an hour (pure: tests and the frame use the same numbers).
    static RenderSettings lightingAt(float hour, const RenderSettings& base);

private:
    void apply();
};

}  // namespace rc::content
