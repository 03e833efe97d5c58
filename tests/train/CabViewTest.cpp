// From a driver's place or a coach seat the windows are open to the world and the walls are
// walls: rays from the eye are tested against the triangles of the body mesh that face the eye
// (the ones the renderer draws; back faces are culled).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "content/rollingstock/RollingStockMeshes.h"

using namespace rc;
using namespace rc::content::stock;

namespace {

constexpr float kDeck = 1.25f;  // the bodies' deck height above the rail
constexpr float kHalf = 8.f;    // half length of the bodies under test

// Distance along `dir` (unit) to the nearest triangle drawn toward the eye, if any.
std::optional<float> firstVisibleHit(const Mesh& mesh, Vec3 eye, Vec3 dir) {
    std::optional<float> best;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.triangles[i]], b = mesh.vertices[mesh.triangles[i + 1]],
                   c = mesh.vertices[mesh.triangles[i + 2]];
        const Vec3 e1 = b - a, e2 = c - a;
        if (glm::dot(glm::cross(e1, e2), dir) >= 0.f) continue;  // seen from behind: culled
        const Vec3 p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-9f) continue;
        const Vec3 t = eye - a;
        const float u = glm::dot(t, p) / det;
        if (u < 0.f || u > 1.f) continue;
        const Vec3 q = glm::cross(t, e1);
        const float v = glm::dot(dir, q) / det;
        if (v < 0.f || u + v > 1.f) continue;
        const float d = glm::dot(e2, q) / det;
        if (d > 1e-4f && (!best || d < *best)) best = d;
    }
    return best;
}

struct View {
    std::string what;
    std::function<MeshPtr()> body;
    Vec3 eye;
    Vec3 dir;
    float windowY;  // the window's height; the same ray lower down meets the wall
    float wallY;
};

const Livery kLivery{{0.6f, 0.13f, 0.1f, 1.f}, {0.93f, 0.86f, 0.66f, 1.f}};

TEST(CabView, WindowsAreOpenFromInsideAndWallsAreSolid) {
    const View views[] = {
        {"road diesel, front window", [] { return dieselRoadBody(kHalf, kLivery); }, Vec3(0.65f, 0.f, kHalf - 3.7f),
         math::forward, kDeck + 2.f, kDeck + 0.6f},
        {"road diesel, side window", [] { return dieselRoadBody(kHalf, kLivery); }, Vec3(0.f, 0.f, kHalf - 4.35f),
         math::right, kDeck + 2.f, kDeck + 1.f},
        {"switcher, front window", [] { return dieselSwitcherBody(kHalf, kLivery); }, Vec3(0.7f, 0.f, -kHalf + 2.f),
         math::forward, kDeck + 2.2f, kDeck + 1.f},
        {"switcher, back window", [] { return dieselSwitcherBody(kHalf, kLivery); }, Vec3(-0.7f, 0.f, -kHalf + 2.f),
         -math::forward, kDeck + 2.2f, kDeck + 1.f},
        {"steam engine, front window", [] { return steamEngineBody(kHalf, kLivery); }, Vec3(0.9f, 0.f, -kHalf + 1.85f),
         math::forward, kDeck + 2.f, kDeck + 1.f},
        {"coach, side window", [] { return coachBody(kHalf, kLivery); }, Vec3(0.f, 0.f, -kHalf + 2.85f), -math::right,
         kDeck + 1.85f, kDeck + 0.8f},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        const MeshPtr mesh = v.body();
        // Through the window: nothing of the body in the way for the next 10 m.
        const std::optional<float> through = firstVisibleHit(*mesh, Vec3(v.eye.x, v.windowY, v.eye.z), v.dir);
        EXPECT_FALSE(through && *through < 10.f) << "the window is blocked " << (through ? *through : 0.f) << " m out";
        // Below it: the inside of the wall, within the room.
        const std::optional<float> wall = firstVisibleHit(*mesh, Vec3(v.eye.x, v.wallY, v.eye.z), v.dir);
        ASSERT_TRUE(wall.has_value()) << "no wall below the window";
        EXPECT_LT(*wall, 2.5f);
        // Up: a ceiling, not the sky.
        EXPECT_TRUE(firstVisibleHit(*mesh, Vec3(v.eye.x, v.wallY, v.eye.z), math::up).has_value());
    }
}

// From outside the glass still shows: the window reads as a window, not a hole into the body.
TEST(CabView, GlassIsDrawnFromOutside) {
    const MeshPtr mesh = dieselRoadBody(kHalf, kLivery);
    const Vec3 eye(0.65f, kDeck + 2.f, kHalf + 5.f);
    const std::optional<float> hit = firstVisibleHit(*mesh, eye, -math::forward);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(*hit, 5.f + 2.2f - 0.01f, 0.02f);  // the front pane, just proud of the cab's front
}

}  // namespace
