/*
 * Turns the sky's hour into a day factor each frame and writes it to the listed materials as
 * "_Blend". The same factor picks "_Color": the boosted ambient sky colour above kTintFrom,
 * otherwise white. Because `n` is passed back in as `previous`, the last factor holds at hours
 * that match no range.
 */
#include "environment/daynight.h"

#include <algorithm>

#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"

namespace rc {

float daynight::dayFactor(float h, float previous) {
    if ((h > 0.f && h < 3.f) || h > 21.f) return 0.f;
    // Dawn climbs over seven hours: 6.5 gives 3.5 / 7 = 0.5.
    if (h > 3.f && h < 10.f) return (h - 3.f) / 7.f;
    if (h > 10.f && h < 14.f) return 1.f;
    if (h > 14.f && h < 21.f) return 1.f - (h - 14.f) / 7.f;
    return previous;
}

void daynight::onFrame() {
    const Sky* sky = Sky::current();
    if (!sky) return;
    const float hour = sky->hour();
    for (const Ref<MeshRenderer>& renderer : MR) {
        n = dayFactor(hour, n);
        if (!renderer) continue;
        const MaterialPtr material = renderer->material();
        if (!material) continue;
        material->setFloat("_Blend", std::clamp(n, 0.f, 1.f));
        if (n > kTintFrom) {
            const Vec3 ambient = RenderSettings::current().ambientSkyColor * kAmbientGain;
            ambientColor = Vec4(ambient, 1.f);
            material->setColor("_Color", ambientColor);
        } else {
            material->setColor("_Color", Vec4(1.f));
        }
    }
}

}  // namespace rc
