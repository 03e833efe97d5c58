#pragma once
// MapIconAutoRotate: keeps a map icon unrotated in the world and scales it with the map camera's
// zoom, so icons keep their size on screen whatever the map shows.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Camera;

class MapIconAutoRotate : public Component {
public:
    // A camera that stands in for the map mode's (MapCamera::instance) when set; without either
    // the icons keep their scale.
    static Ref<Camera> mapCamera;

    void onStart() override;
    void onPhysicsStep() override;
};

}  // namespace rc
