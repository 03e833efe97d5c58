#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Node.h"
#include "platform/input/Input.h"

namespace rc {

void Camera::setLayerVisible(int layer, bool visible) {
    if (layer < 0 || layer >= 32) return;
    if (visible) cullingMask |= 1u << layer;
    else cullingMask &= ~(1u << layer);
}

Vec2 Camera::pixelSize() const {
    const Vec2 screen = Input::screenSize();
    return {std::max(1.f, screen.x * viewport.z), std::max(1.f, screen.y * viewport.w)};
}

float Camera::aspect() const {
    const Vec2 size = pixelSize();
    return size.x / size.y;
}

Mat4 Camera::viewMatrix() const {
    // The node's frame without scale: a scaled camera parent must not distort the view.
    const Vec3 p = node().position();
    const Quat q = node().rotation();
    const Mat4 world = glm::translate(Mat4(1.f), p) * glm::mat4_cast(q);
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Mat4 Camera::projectionMatrix(float a) const {
    a = std::max(a, 1e-4f);
    const float n = std::max(nearClip, 1e-4f), f = std::max(farClip, n + 1e-3f);
    if (orthographic()) {
        const float h = orthographicSize, w = h * a;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::kDegToRad, a, n, f);
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
    const Vec2 size = pixelSize();
    const Vec2 origin = Input::screenSize() * Vec2(viewport.x, viewport.y);
    const Vec2 ndc = (pixels - origin) / size * 2.f - 1.f;
    const Mat4 inv = glm::inverse(viewProjectionMatrix());
    Vec4 nearPoint = inv * Vec4(ndc, -1.f, 1.f);
    Vec4 farPoint = inv * Vec4(ndc, 1.f, 1.f);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.f);
    const Vec4 clip = projectionMatrix() * view;
    const Vec2 size = pixelSize();
    const Vec2 origin = Input::screenSize() * Vec2(viewport.x, viewport.y);
    // Behind a perspective camera w is negative; dividing by |w| keeps x and y on the mirrored
    // side the way engines report them, and z tells the caller it is behind.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc = Vec2(clip) / w;
    return {origin + (ndc + 1.f) * 0.5f * size, view.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 p) const {
    // A point at view depth z lies on the ray through the pixel; walk the ray to that depth.
    const Ray ray = screenPointToRay(Vec2(p));
    const Vec3 fwd = node().forward();
    const float along = glm::dot(ray.direction, fwd);
    const float nearDepth = glm::dot(ray.origin - node().position(), fwd);
    if (std::abs(along) < 1e-9f) return ray.origin;
    return ray.at((p.z - nearDepth) / along);
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : RenderRegistry<Camera>::all()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->node().compareTag("MainCamera")) return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allEnabled() {
    std::vector<Camera*> out;
    for (Camera* c : RenderRegistry<Camera>::all())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->slot() < b->slot();  // a stable order for equal depths
    });
    return out;
}

}  // namespace rc
