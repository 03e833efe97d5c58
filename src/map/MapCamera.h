#pragma once
// MapCamera: the top-down orthographic camera of the map mode. One finger pans it over the world,
// two fingers zoom it; touches on user-interface controls do neither. It runs only while its node
// is active, which the mode switch limits to the map mode.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Camera;

class MapCamera : public Component {
public:
    static inline MapCamera* instance = nullptr;
    static constexpr float kHeight = 100.f;      // metres above the ground plane
    static constexpr float kWorldLimit = 3500.f;  // metres from the world origin on either axis
    static constexpr float kPanRate = 0.005f;     // metres per pixel per unit of distance

    Ref<Camera> camera_Map;
    int minDistance = 20, maxDistance = 2000;  // zoom limits

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override { MoveCamera(); }

    void MoveCamera();
    float zoom() const { return distance; }

private:
    float distance = 0.f;  // the orthographic size less one
    float dX = 0.f, dZ = 0.f;
};

}  // namespace rc
