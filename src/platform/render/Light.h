#pragma once
// Light: the sun, or a lamp (point or spot). The component's enabled flag switches it.
//
// The scene has one sun. It normally comes from RenderSettings (the sky drives it); an enabled Sun
// light, when present, takes over: it shines along its node's forward axis with its own colour.
// Lamps light what lies within their range; the renderer uses the eight nearest to the camera.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/RenderRegistry.h"

namespace rc {

enum class LightType { Sun, Point, Spot };

class Light : public Component, public Registered<Light> {
public:
    Light() = default;
    explicit Light(LightType t) : type(t) {}

    LightType type = LightType::Point;
    Vec3 color{1.f};
    float intensity = 1.f;
    float range = 10.f;      // metres (point and spot)
    float spotAngle = 60.f;  // full cone angle, degrees (spot)

    // The first enabled Sun light in the scene, or null.
    static Light* activeSun();
};

}  // namespace rc
