#pragma once
// Scene-wide lighting and fog that the sky drives and the renderer reads.
#include "platform/math/Math.h"

namespace rc {

struct RenderSettings {
    Vec3 sunDirection{-0.3f, -0.8f, 0.5f};  // direction the light travels (world, normalised)
    Vec3 sunColor{1.f, 0.95f, 0.85f};
    float sunIntensity = 1.f;
    Vec3 ambientSkyColor{0.45f, 0.5f, 0.6f};
    bool fog = true;
    Vec3 fogColor{0.7f, 0.78f, 0.85f};
    float fogStart = 300.f;  // metres
    float fogEnd = 1500.f;   // metres
    Vec3 skyTopColor{0.25f, 0.45f, 0.8f};
    Vec3 skyHorizonColor{0.7f, 0.8f, 0.9f};
    float dayBlend = 1.f;  // 1 noon .. 0 night; materials read it as "_Blend"

    static RenderSettings& current();
};

}  // namespace rc
