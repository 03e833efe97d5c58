#pragma once
// Vectors, rotations and the game's geometry conventions.
//
// World axes: up +y, forward +z, right +x. A positive yaw turns forward toward right; yaws read back
// from a rotation lie in [0, 360). Angles are in degrees at every public interface. Euler angles are
// applied roll (z) first, then pitch (x), then yaw (y), each about the world axes, so that a yaw
// never tilts the horizon.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rc {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
inline constexpr Vec3 right{1.f, 0.f, 0.f};

inline Quat identity() { return Quat(1.f, 0.f, 0.f, 0.f); }

// Rotation of `degrees` about `axis` (positive = counter-clockwise looking down the axis toward the
// origin in a right-handed frame; with these axes a positive yaw about +y turns +z toward +x).
Quat angleAxis(float degrees, Vec3 axis);
// Euler angles in degrees (pitch x, yaw y, roll z) to a rotation and back. Read-back angles lie in [0, 360).
Quat euler(float pitch, float yaw, float roll);
inline Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
Vec3 eulerAngles(Quat q);
// Yaw of a rotation's forward axis in [0, 360); 0 looks along +z, 90 along +x.
float yaw(Quat q);
float yawOf(Vec3 direction);
// Normalises an angle to [0, 360).
float wrap360(float degrees);
// Signed shortest difference b - a in (-180, 180].
float deltaAngle(float a, float b);

// Rotation whose forward axis points along `dir`, with its up axis as close to `upHint` as possible.
// A zero direction gives the identity; a direction parallel to upHint picks a stable fallback up.
Quat lookRotation(Vec3 dir, Vec3 upHint = up);
// Rotation from `from` toward `to` by at most maxDegrees.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Angle between two rotations in degrees [0, 180].
float angleBetween(Quat a, Quat b);
float angleBetween(Vec3 a, Vec3 b);
// Normalised linear blend of two rotations along the shorter arc, t clamped to 0..1.
Quat nlerp(Quat a, Quat b, float t);
// Spherical blend of two rotations along the shorter arc, t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);

Vec3 rotate(Quat q, Vec3 v);
inline Vec3 forwardOf(Quat q) { return rotate(q, forward); }
inline Vec3 rightOf(Quat q) { return rotate(q, right); }
inline Vec3 upOf(Quat q) { return rotate(q, up); }

float clamp01(float v);
float lerp(float a, float b, float t);       // t clamped to 0..1
float inverseLerp(float a, float b, float v);  // 0..1
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);

// Rounds to one decimal, halves going to the even neighbour (0.25 -> 0.2, 0.35 -> 0.4).
float roundTenth(float v);
// Rounds to the nearest whole number, halves to the even neighbour.
float roundEven(float v);

// Distance between two points.
inline float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

}  // namespace math
}  // namespace rc
