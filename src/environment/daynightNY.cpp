/*
 * Computes one day factor and one emission colour per frame from the sky's hour and gives that
 * colour to each live renderer's material; without a sky the last emission stays.
 */
#include "environment/daynightNY.h"

#include "platform/sky/Sky.h"

namespace rc {

float daynightNY::dayFactor(float h) {
    if (h <= 3.f || h >= 21.f) return 0.f;
    if (h < 10.f) return (h - 3.f) / 7.f;
    if (h <= 14.f) return 1.f;
    return 1.f - (h - 14.f) / 7.f;
}

Vec4 daynightNY::emissionFor(float day) {
    // At full night `day` is 0, so glow is 3 and the colour (1.5, 1.5, 1.5, 3).
    const float glow = (1.f - day) * kNightGlow;
    return Vec4(glow / 2.f, glow / 2.f, glow / 2.f, glow);
}

void daynightNY::onFrame() {
    const Sky* sky = Sky::current();
    if (!sky) return;
    n = dayFactor(sky->hour());
    const Vec4 emission = emissionFor(n);
    for (const Ref<MeshRenderer>& renderer : MR)
        if (renderer)
            if (const MaterialPtr material = renderer->material()) material->setColor("_EmissionColor", emission);
}

}  // namespace rc
