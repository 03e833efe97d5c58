#pragma once
// View frustum tests for culling: six planes taken from a view-projection matrix.
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace rc {

class Frustum {
public:
    Frustum() = default;
    // Planes of the clip volume of `viewProjection` (OpenGL depth range -1..1).
    explicit Frustum(const Mat4& viewProjection);

    // Conservative: true when the box may be visible (it is never wrongly rejected).
    bool intersects(const Bounds& worldBox) const;
    bool intersectsSphere(Vec3 center, float radius) const;
    bool contains(Vec3 point) const { return intersectsSphere(point, 0.f); }

private:
    Vec4 planes_[6]{};  // xyz inward normal (unit length), w offset: dot(n, p) + w >= 0 inside
};

// The axis-aligned box around a box transformed by `m`.
Bounds transformBounds(const Bounds& local, const Mat4& m);

}  // namespace rc
