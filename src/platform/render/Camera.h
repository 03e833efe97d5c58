#pragma once
// Camera: looks along its node's forward axis (+z) with +y up. Perspective or orthographic; sees the
// layers in its culling mask out to its far clip. Enabled cameras draw in order of `depth` (lower
// first); game code keeps one enabled per mode.
//
// Screen points are pixels with the origin at the bottom-left corner, as Input reports them; the
// screen is Input::screenSize() and the camera covers its `viewport` part of it.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderRegistry.h"

namespace rc {

enum class Projection { Perspective, Orthographic };

enum class ClearFlags {
    Sky,         // the sky gradient (and the sun) behind everything
    SolidColor,  // `backgroundColor`
    DepthOnly,   // draws over the cameras before it (overlays)
};

class Camera : public Component, public Registered<Camera> {
public:
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.f;       // vertical, degrees (perspective)
    float orthographicSize = 5.f;   // half the visible height, metres (orthographic)
    float nearClip = 0.3f;          // metres
    float farClip = 1000.f;         // metres
    std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: layer n is visible
    float depth = 0.f;
    ClearFlags clearFlags = ClearFlags::Sky;
    Vec4 backgroundColor{0.2f, 0.25f, 0.3f, 1.f};
    Vec4 viewport{0.f, 0.f, 1.f, 1.f};  // x, y, width, height as fractions of the screen
    // Whether the scene's fog shows through this camera (off for a map seen from high above, where
    // the distance to the ground is no measure of haze).
    bool fog = true;

    bool orthographic() const { return projection == Projection::Orthographic; }
    void setOrthographic(bool ortho) { projection = ortho ? Projection::Orthographic : Projection::Perspective; }
    bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    void setLayerVisible(int layer, bool visible);

    // Size in pixels of the part of the screen this camera draws to.
    Vec2 pixelSize() const;
    float aspect() const;
    Mat4 viewMatrix() const;        // world to camera: x right, y up, z forward
    Mat4 projectionMatrix() const;  // camera to clip space (OpenGL depth range -1..1)
    // The same for a target of another shape (width / height), e.g. a screenshot or render target.
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // The ray from the near plane through a screen point.
    Ray screenPointToRay(Vec2 pixels) const;
    // Screen pixels (x, y) and the distance in front of the camera along its forward axis (z);
    // points behind the camera have a negative z.
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The inverse: a screen point at `z` metres in front of the camera.
    Vec3 screenToWorldPoint(Vec3 pixelsAndDepth) const;

    // The enabled camera tagged "MainCamera", else the enabled camera with the lowest depth; null
    // when no camera is enabled.
    static Camera* main();
    // Enabled cameras in drawing order.
    static std::vector<Camera*> allEnabled();
};

}  // namespace rc
