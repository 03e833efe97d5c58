#pragma once
// Sky: the time of day and the weather of the scene. It drives RenderSettings::current() every
// frame (and at once when a setting changes): the sun's direction, colour and intensity, the
// ambient sky colour, the fog colour and the sky gradient, and keeps the fog inside the camera's
// far clip when asked to scale with it.
//
// The hour runs 0..24 (fractional; 12 is noon). With the clock running it advances on scaled time
// (a paused game stops the day), one whole day in `dayLengthMinutes` real minutes. It is night
// from sunset (18:00) to sunrise (06:00).
//
// Fog distances: the render settings' fogStart/fogEnd are the game's to set. The sky only pulls
// them inside the far clip while scaling with the camera (the fog then always hides the far edge
// of the world); the distances set last are kept and come back when the far clip grows again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Light;

enum class Clouds { None, Overcast };
enum class Atmosphere { Clear, Dust, Fog };

class Sky : public Component {
public:
    static constexpr float kSunrise = 6.f;   // hours
    static constexpr float kSunset = 18.f;   // hours
    static constexpr float kMaxSunElevation = 62.f;  // degrees above the horizon at noon

    Sky();
    ~Sky() override;

    // The sky of the scene: the first enabled one on an active node, or null ("no sky").
    static Sky* current();

    float hour() const { return hour_; }
    // Any value is wrapped into 0..24 (25 is 1 in the morning, -1 is 23 the evening before).
    void setHour(float hour);
    bool isNight() const { return hour_ < kSunrise || hour_ >= kSunset; }

    bool clockRunning() const { return clockRunning_; }
    void setClockRunning(bool running) { clockRunning_ = running; }
    float dayLengthMinutes = 30.f;  // real minutes for 24 hours of the clock

    Clouds clouds() const { return clouds_; }
    void setClouds(Clouds c);
    Atmosphere atmosphere() const { return atmosphere_; }
    void setAtmosphere(Atmosphere a);
    // 0 clear air .. 1 thick haze: washes the sky and dims the sun toward the fog colour.
    float fogginess() const { return fogginess_; }
    void setFogginess(float f);

    // Tells the sky to fit the camera's far clip (Camera::main(), or farClipFallback without one).
    void setScaleWithFarClip(bool on);
    bool scalesWithFarClip() const { return scaleWithFarClip_; }
    float farClipFallback = 1000.f;  // metres
    // The far clip the sky fits now (0 when not scaling).
    float fittedFarClip() const;

    // An optional sun light to keep turned toward the sun and coloured like it.
    Ref<Light> sunLight;

    // Height of the sun above the horizon, degrees (negative at night).
    float sunElevation() const;
    // Writes the lighting of the current hour and weather into RenderSettings::current().
    void apply();

    void onCreate() override { apply(); }
    void onFrame() override;

private:
    float hour_ = 12.f;
    bool clockRunning_ = false;
    Clouds clouds_ = Clouds::None;
    Atmosphere atmosphere_ = Atmosphere::Clear;
    float fogginess_ = 0.f;
    bool scaleWithFarClip_ = false;
    // Fog distances as the game set them, and what the sky last wrote (to notice the game's writes).
    float baseFogStart_ = 0.f, baseFogEnd_ = 0.f;
    float wroteFogStart_ = 0.f, wroteFogEnd_ = 0.f;
    bool wroteFog_ = false;
};

}  // namespace rc
