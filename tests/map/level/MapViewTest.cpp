// The map camera of the first level, as the level builds it: it draws without the scene's fog (from
// 100 m up, distance to the ground says nothing about haze, and the fog left a disc of ground in a
// haze-coloured screen), and what it sees reaches the main line far up the map, whether panned over
// it or zoomed out over the whole level.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Scenes.h"
#include "content/level/Level.h"
#include "content/route/MainLine.h"
#include "map/MapCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQueue.h"

using namespace rc;

namespace {

// Whether the queue draws something narrow (a track's mesh, not the ground) over the point (x, z).
bool drawsNarrowMeshOver(const RenderQueue& queue, float x, float z) {
    for (const DrawItem& item : queue.opaque) {
        const Bounds box = transformBounds((*item.mesh)->bounds(), item.model);
        const Vec3 lo = box.min(), hi = box.max();
        if (hi.x - lo.x > 40.f) continue;
        if (x >= lo.x && x <= hi.x && z >= lo.z && z <= hi.z) return true;
    }
    return false;
}

TEST(MapView, TheMapCameraDrawsWithoutFogAndSeesTheMainLineFarUpTheMap) {
    Runtime rt;
    Random::seed(7);
    Log::setQuiet(true);
    content::registerScenes(rt);
    rt.loadSceneNow(content::kLevelScene);
    rt.runFrames(3);
    MapCamera* map = rt.findObjectOfType<MapCamera>(true);  // its node waits for the map mode
    ASSERT_TRUE(map);
    Node* node = &map->node();
    Camera* camera = map->camera_Map.get();
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->fog);
    EXPECT_FALSE(CameraView::of(*camera, 16.f / 9.f).fog);

    const float far = 1500.f;  // metres up the map from the level's middle
    RenderQueue queue;
    // The line's meshes may still be on their way from the workers for a few frames.
    ASSERT_TRUE(rt.runUntil(
        [&] {
            node->setPosition(Vec3(content::kMainLineX, MapCamera::kHeight, far));
            queue.build(CameraView::of(*camera, 16.f / 9.f));
            return drawsNarrowMeshOver(queue, content::kMainLineX, far);
        },
        300))
        << "panned over the main line at " << far << " m";

    // Zoomed out as far as the pinch goes over the level's middle: both ends of the line show.
    node->setPosition(Vec3(0.f, MapCamera::kHeight, 0.f));
    camera->orthographicSize = static_cast<float>(map->maxDistance) + 1.f;
    queue.build(CameraView::of(*camera, 16.f / 9.f));
    EXPECT_TRUE(drawsNarrowMeshOver(queue, content::kMainLineX, far));
    EXPECT_TRUE(drawsNarrowMeshOver(queue, content::kMainLineX, -far));
    Log::setQuiet(false);
}

}  // namespace
