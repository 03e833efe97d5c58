/*
 * Each physics step resets the icon node's rotation and sets its scale to a quarter of the map
 * camera's orthographicSize, so a size of 40 gives a scale of 10.
 */
#include "editor/MapIconAutoRotate.h"

#include "map/MapCamera.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"

namespace rc {

Ref<Camera> MapIconAutoRotate::mapCamera;

void MapIconAutoRotate::onStart() { node().setRotation(math::identity()); }

void MapIconAutoRotate::onPhysicsStep() {
    const Camera* camera = mapCamera.get();
    if (!camera && MapCamera::instance) camera = MapCamera::instance->camera_Map.get();
    if (!camera) return;
    node().setLocalScale(Vec3(camera->orthographicSize * 0.25f));
    node().setRotation(math::identity());
}

}  // namespace rc
