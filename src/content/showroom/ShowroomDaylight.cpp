/*
 * Turns an hour of the day into a sun direction, light colours, a sky gradient and a fog colour,
 * and writes them over the current RenderSettings. Both setHour and the frame update wrap the hour
 * and then go through apply, which hands the live settings to lightingAt as its base, so whatever
 * lightingAt does not write keeps its value.
 */
#include "content/showroom/ShowroomDaylight.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace rc::content {
namespace {

Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

RenderSettings ShowroomDaylight::lightingAt(float h, const RenderSettings& base) {
    RenderSettings s = base;
    // The second fmod brings negative hours into range: -1 becomes 23, and 25 becomes 1.
    h = std::fmod(std::fmod(h, 24.f) + 24.f, 24.f);
    // The sun rises at 6 in the east (+x), stands 60 degrees high at noon in the south (-z) and
    // sets at 18 in the west.
    const float dayAngle = (h - 6.f) / 12.f * 3.14159265f;
    const float elevation = std::sin(dayAngle) * 60.f * math::kDegToRad;
    const float azimuth = (h - 12.f) / 12.f * 3.14159265f;
    const Vec3 towardSun(-std::sin(azimuth) * std::cos(elevation), std::sin(elevation), -std::cos(azimuth) * std::cos(elevation));
    const float height = std::sin(elevation);
    const float day = smoothstep(-0.08f, 0.25f, height);
    // A rising ramp times a falling one: zero below -0.1 and above 0.35, full at 0.05, just above
    // the horizon.
    const float dusk = smoothstep(-0.1f, 0.05f, height) * (1.f - smoothstep(0.05f, 0.35f, height));

    s.sunDirection = -glm::normalize(towardSun);
    s.sunColor = mix(Vec3(1.f, 0.55f, 0.3f), Vec3(1.f, 0.95f, 0.86f), smoothstep(0.f, 0.5f, height));
    s.sunIntensity = day * 1.1f;
    s.ambientSkyColor = mix(Vec3(0.05f, 0.06f, 0.12f), Vec3(0.42f, 0.47f, 0.56f), day);
    s.skyTopColor = mix(Vec3(0.01f, 0.015f, 0.05f), Vec3(0.2f, 0.42f, 0.82f), day);
    s.skyHorizonColor = mix(mix(Vec3(0.035f, 0.045f, 0.09f), Vec3(0.7f, 0.8f, 0.92f), day), Vec3(0.95f, 0.55f, 0.35f), dusk * 0.7f);
    s.fogColor = s.skyHorizonColor;
    s.dayBlend = day;
    return s;
}

void ShowroomDaylight::setHour(float h) {
    hour = std::fmod(std::fmod(h, 24.f) + 24.f, 24.f);
    apply();
}

void ShowroomDaylight::onFrame() {
    if (hoursPerSecond != 0.f) {
        // The added 24 keeps the result from going negative when hoursPerSecond runs the clock
        // backwards.
        hour = std::fmod(hour + hoursPerSecond * static_cast<float>(Runtime::current().deltaTime()) + 24.f, 24.f);
    }
    apply();
}

void ShowroomDaylight::apply() { RenderSettings::current() = lightingAt(hour, RenderSettings::current()); }

}  // namespace rc::content
