/*
 * Converts stored points to world space; the index must be below points.size().
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Node.h"

namespace rc {

Vec3 LineRenderer::worldPoint(std::size_t index) const {
    const Vec3 p = points[index];
    return useWorldSpace ? p : node().transformPoint(p);
}

}  // namespace rc
