#include "platform/math/Math.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace rc::math {

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis)); }

Quat euler(float pitch, float yaw, float roll) {
    return angleAxis(yaw, up) * angleAxis(pitch, right) * angleAxis(roll, forward);
}

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f) r += 360.f;
    if (r >= 360.f) r -= 360.f;  // fmod of a tiny negative number can round up to 360
    return r;
}

float deltaAngle(float a, float b) {
    float d = wrap360(b - a);
    return d > 180.f ? d - 360.f : d;
}

Vec3 eulerAngles(Quat q) {
    // R = Ry(yaw) * Rx(pitch) * Rz(roll); columns of R are the rotated axes.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const Vec3 f = m[2];  // forward
    const float sinPitch = std::clamp(-f.y, -1.f, 1.f);
    float pitch = std::asin(sinPitch);
    float yawRad, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yawRad = std::atan2(f.x, f.z);
        // right.y = cos(pitch) sin(roll), up.y = cos(pitch) cos(roll)
        roll = std::atan2(m[0].y, m[1].y);
    } else {
        // Looking straight up or down: yaw and roll share one axis, put it all into yaw.
        roll = 0.f;
        yawRad = std::atan2(-m[1].x * sinPitch, m[0].x) ;
        yawRad = std::atan2(-m[0].z, m[0].x);
    }
    return {wrap360(pitch * kRadToDeg), wrap360(yawRad * kRadToDeg), wrap360(roll * kRadToDeg)};
}

float yawOf(Vec3 direction) {
    if (direction.x == 0.f && direction.z == 0.f) return 0.f;
    return wrap360(std::atan2(direction.x, direction.z) * kRadToDeg);
}

float yaw(Quat q) { return eulerAngles(q).y; }

Vec3 rotate(Quat q, Vec3 v) { return q * v; }

Quat lookRotation(Vec3 dir, Vec3 upHint) {
    const float len = glm::length(dir);
    if (len < 1e-9f) return identity();
    const Vec3 f = dir / len;
    Vec3 r = glm::cross(upHint, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Forward parallel to the hint: choose any right axis perpendicular to forward.
        r = glm::cross(std::abs(f.x) < 0.9f ? right : forward, f);
        if (std::abs(f.x) < 0.9f) r = glm::cross(f, Vec3(1, 0, 0)) * -1.f;
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(Quat a, Quat b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * kRadToDeg;
}

float angleBetween(Vec3 a, Vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0.f;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * kRadToDeg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle <= 1e-6f) return to;
    return slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    if (glm::dot(a, b) < 0.f) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    if (glm::dot(a, b) < 0.f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.f : clamp01((v - a) / (b - a)); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}

float roundEven(float v) {
    // nearbyint honours the current rounding mode; the default is to-nearest, ties to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(v)));
}

float roundTenth(float v) {
    // Work in double on the decimal value the float stands for, so 0.35f (0.3499999...) is
    // treated as the half it was written as.
    const double scaled = static_cast<double>(v) * 10.0;
    const double nearest = std::nearbyint(scaled);
    double result = nearest;
    if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-5) {
        const double lower = std::floor(scaled);
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    return static_cast<float>(result / 10.0);
}

}  // namespace rc::math
