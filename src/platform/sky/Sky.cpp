#include "platform/sky/Sky.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace rc {
namespace {

std::vector<Sky*>& skies() {
    static std::vector<Sky*> list;
    return list;
}

// The look of the clear sky at one hour.
struct Key {
    float hour;
    Vec3 top, horizon, sun;
    float sunIntensity;
    Vec3 ambient;
};

// Night is lit by a pale moon so the world stays readable; dawn and dusk glow orange at the horizon.
constexpr std::array<Key, 10> kDay{{
    {0.f, {0.02f, 0.03f, 0.08f}, {0.06f, 0.08f, 0.15f}, {0.45f, 0.55f, 0.8f}, 0.18f, {0.10f, 0.12f, 0.20f}},
    {4.5f, {0.02f, 0.03f, 0.08f}, {0.06f, 0.08f, 0.15f}, {0.45f, 0.55f, 0.8f}, 0.18f, {0.10f, 0.12f, 0.20f}},
    {6.f, {0.20f, 0.28f, 0.48f}, {0.95f, 0.58f, 0.35f}, {1.0f, 0.58f, 0.32f}, 0.45f, {0.34f, 0.30f, 0.32f}},
    {8.f, {0.24f, 0.44f, 0.78f}, {0.72f, 0.80f, 0.90f}, {1.0f, 0.88f, 0.72f}, 0.90f, {0.44f, 0.49f, 0.58f}},
    {12.f, {0.20f, 0.44f, 0.84f}, {0.70f, 0.82f, 0.95f}, {1.0f, 0.97f, 0.90f}, 1.00f, {0.50f, 0.55f, 0.65f}},
    {16.f, {0.22f, 0.42f, 0.78f}, {0.74f, 0.80f, 0.88f}, {1.0f, 0.90f, 0.74f}, 0.90f, {0.46f, 0.49f, 0.56f}},
    {18.f, {0.22f, 0.24f, 0.44f}, {0.98f, 0.52f, 0.30f}, {1.0f, 0.50f, 0.28f}, 0.45f, {0.34f, 0.28f, 0.30f}},
    {19.5f, {0.03f, 0.04f, 0.10f}, {0.10f, 0.10f, 0.20f}, {0.45f, 0.55f, 0.8f}, 0.18f, {0.11f, 0.12f, 0.20f}},
    {24.f, {0.02f, 0.03f, 0.08f}, {0.06f, 0.08f, 0.15f}, {0.45f, 0.55f, 0.8f}, 0.18f, {0.10f, 0.12f, 0.20f}},
    {24.f, {0.02f, 0.03f, 0.08f}, {0.06f, 0.08f, 0.15f}, {0.45f, 0.55f, 0.8f}, 0.18f, {0.10f, 0.12f, 0.20f}},
}};

Key sample(float hour) {
    std::size_t i = 0;
    while (i + 2 < kDay.size() && kDay[i + 1].hour <= hour) ++i;
    const Key& a = kDay[i];
    const Key& b = kDay[i + 1];
    const float t = b.hour > a.hour ? std::clamp((hour - a.hour) / (b.hour - a.hour), 0.f, 1.f) : 0.f;
    auto mix = [t](Vec3 x, Vec3 y) { return x + (y - x) * t; };
    return {hour, mix(a.top, b.top), mix(a.horizon, b.horizon), mix(a.sun, b.sun),
            a.sunIntensity + (b.sunIntensity - a.sunIntensity) * t, mix(a.ambient, b.ambient)};
}

float luminance(Vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }
Vec3 grey(Vec3 c, float amount) { return c + (Vec3(luminance(c)) - c) * amount; }

}  // namespace

Sky::Sky() { skies().push_back(this); }
Sky::~Sky() { std::erase(skies(), this); }

Sky* Sky::current() {
    for (Sky* s : skies())
        if (!s->destroyed() && s->isActiveAndEnabled()) return s;
    return nullptr;
}

void Sky::setHour(float hour) {
    if (!std::isfinite(hour)) return;
    hour = std::fmod(hour, 24.f);
    if (hour < 0.f) hour += 24.f;
    hour_ = hour >= 24.f ? 0.f : hour;
    apply();
}

void Sky::setClouds(Clouds c) {
    clouds_ = c;
    apply();
}

void Sky::setAtmosphere(Atmosphere a) {
    atmosphere_ = a;
    apply();
}

void Sky::setFogginess(float f) {
    fogginess_ = std::isfinite(f) ? std::clamp(f, 0.f, 1.f) : 0.f;
    apply();
}

void Sky::setScaleWithFarClip(bool on) {
    scaleWithFarClip_ = on;
    apply();
}

float Sky::fittedFarClip() const {
    if (!scaleWithFarClip_) return 0.f;
    if (const Camera* camera = Camera::main()) return camera->farClip;
    return farClipFallback;
}

float Sky::sunElevation() const {
    // The sun climbs from the east at sunrise to its height at noon and sets in the west; at
    // night it is as far below the horizon.
    const float dayAngle = (hour_ - kSunrise) / (kSunset - kSunrise) * 180.f;
    return kMaxSunElevation * std::sin(dayAngle * math::kDegToRad);
}

void Sky::onFrame() {
    if (clockRunning_ && dayLengthMinutes > 0.f) {
        const double hoursPerSecond = 24.0 / (dayLengthMinutes * 60.0);
        setHour(hour_ + static_cast<float>(Time::deltaTime() * hoursPerSecond));
    } else {
        apply();
    }
}

void Sky::apply() {
    RenderSettings& rs = RenderSettings::current();
    Key k = sample(hour_);
    float sunIntensity = k.sunIntensity;

    // Weather: overcast greys the sky and hides the sun; dust warms and dulls the horizon.
    if (clouds_ == Clouds::Overcast) {
        const float light = luminance(k.horizon);
        k.top = grey(k.top, 0.75f) * 0.85f + Vec3(light * 0.25f);
        k.horizon = grey(k.horizon, 0.8f);
        sunIntensity *= 0.45f;
        k.ambient = grey(k.ambient, 0.4f) * 1.1f;
    }
    if (atmosphere_ == Atmosphere::Dust) {
        const Vec3 dust = Vec3(0.78f, 0.70f, 0.58f) * std::max(0.12f, luminance(k.horizon) * 1.15f);
        k.horizon += (dust - k.horizon) * 0.45f;
        sunIntensity *= 0.85f;
    }
    Vec3 fogColor = k.horizon;
    float haze = fogginess_;
    if (atmosphere_ == Atmosphere::Fog) haze = std::max(haze, 0.6f);
    if (haze > 0.f) {
        // Thick air: everything tends to a flat grey as bright as the horizon.
        const Vec3 mist = Vec3(std::max(0.08f, luminance(k.horizon)) * 1.05f);
        fogColor += (mist - fogColor) * haze;
        k.horizon += (mist - k.horizon) * haze;
        k.top += (mist - k.top) * haze;
        sunIntensity *= 1.f - 0.6f * haze;
    }

    // The sun moves east (+x) to west (-x) across the south (-z); by night the moon takes its place
    // opposite it, so a light always comes from above.
    const float elevation = sunElevation();
    const float azimuth = (hour_ / 24.f) * 360.f;  // 0 at midnight (north), 180 at noon (south)
    const float shown = std::max(std::abs(elevation), 8.f) * math::kDegToRad;
    const float az = azimuth * math::kDegToRad;
    Vec3 toSun(std::sin(az) * std::cos(shown), std::sin(shown), std::cos(az) * std::cos(shown));
    if (elevation < 0.f) toSun = Vec3(-toSun.x, toSun.y, -toSun.z);

    rs.sunDirection = glm::normalize(-toSun);
    rs.sunColor = k.sun;
    rs.sunIntensity = sunIntensity;
    rs.ambientSkyColor = k.ambient;
    rs.skyTopColor = k.top;
    rs.skyHorizonColor = k.horizon;
    rs.fogColor = fogColor;
    rs.dayBlend = std::clamp((elevation + 6.f) / 24.f, 0.f, 1.f);

    // Fog distances: take the game's latest values, then fit them inside the far clip.
    if (!wroteFog_ || rs.fogStart != wroteFogStart_) baseFogStart_ = rs.fogStart;
    if (!wroteFog_ || rs.fogEnd != wroteFogEnd_) baseFogEnd_ = rs.fogEnd;
    float start = baseFogStart_, end = baseFogEnd_;
    if (const float far = fittedFarClip(); far > 0.f && end > far) {
        const float shrink = far / end;
        end = far;
        start = start > 0.f ? start * shrink : start;
    }
    rs.fogStart = wroteFogStart_ = start;
    rs.fogEnd = wroteFogEnd_ = end;
    wroteFog_ = true;

    if (Light* light = sunLight.get()) {
        light->node().setRotation(math::lookRotation(rs.sunDirection));
        light->color = k.sun;
        light->intensity = sunIntensity;
    }
}

}  // namespace rc
