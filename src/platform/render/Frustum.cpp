#include "platform/render/Frustum.h"

#include <cmath>

namespace rc {

Frustum::Frustum(const Mat4& m) {
    // Gribb-Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_[0] = row3 + row0;  // left
    planes_[1] = row3 - row0;  // right
    planes_[2] = row3 + row1;  // bottom
    planes_[3] = row3 - row1;  // top
    planes_[4] = row3 + row2;  // near
    planes_[5] = row3 - row2;  // far
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 1e-20f) p /= len;
    }
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        const Vec3 n(p);
        // Distance of the box's centre minus its projected radius along the plane normal.
        const float r = box.extents.x * std::abs(n.x) + box.extents.y * std::abs(n.y) + box.extents.z * std::abs(n.z);
        if (glm::dot(n, box.center) + p.w < -r) return false;
    }
    return true;
}

bool Frustum::intersectsSphere(Vec3 c, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
    return true;
}

Bounds transformBounds(const Bounds& local, const Mat4& m) {
    // Arvo: the new extents are the absolute matrix applied to the old extents.
    Bounds out;
    out.center = Vec3(m * Vec4(local.center, 1.f));
    for (int i = 0; i < 3; ++i)
        out.extents[i] = std::abs(m[0][i]) * local.extents.x + std::abs(m[1][i]) * local.extents.y +
                         std::abs(m[2][i]) * local.extents.z;
    return out;
}

}  // namespace rc
