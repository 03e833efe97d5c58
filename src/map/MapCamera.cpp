/*
 * Turns each frame's touches or mouse input into a zoom or a pan of the orthographic camera. Two
 * touches zoom and end the frame's work; otherwise the mouse pinch may zoom first, and then the
 * first touch that is still down and off the interface pans. Both gestures share distance, which
 * sets the view size and also scales the pan.
 */
#include "map/MapCamera.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace rc {

void MapCamera::onCreate() {
    instance = this;
    if (const Camera* camera = camera_Map.get()) distance = camera->orthographicSize + 1.f;
}

void MapCamera::onDestroy() {
    if (instance == this) instance = nullptr;
}

void MapCamera::MoveCamera() {
    Camera* camera = camera_Map.get();
    const std::vector<Touch>& touches = Input::touches();
    if (touches.size() == 2) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        if (UiSystem::isPointerOverUi(a.position) || UiSystem::isPointerOverUi(b.position)) return;
        const float now = glm::length(a.position - b.position);
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        // Spreading the fingers zooms in: a gap growing from 100 to 150 pixels takes distance from
        // 200 to 150 and orthographicSize to 151.
        distance = std::clamp(distance + before - now, static_cast<float>(minDistance), static_cast<float>(maxDistance));
        if (camera) camera->orthographicSize = distance + 1.f;
        return;
    }
    // The mouse wheel and right-drag stand in for the pinch on the desktop.
    if (const float pinch = Input::mousePinch(); pinch != 0.f) {
        distance = std::clamp(distance - pinch, static_cast<float>(minDistance), static_cast<float>(maxDistance));
        if (camera) camera->orthographicSize = distance + 1.f;
    }
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        if (touch.consumedByUi || UiSystem::isPointerOverUi(touch.position)) continue;
        // At distance 200 a 10 pixel drag shifts the camera 10 metres, opposite to the finger so
        // that the ground follows it.
        dX = std::clamp(dX - touch.deltaPosition.x * kPanRate * distance, -kWorldLimit, kWorldLimit);
        dZ = std::clamp(dZ - touch.deltaPosition.y * kPanRate * distance, -kWorldLimit, kWorldLimit);
        node().setPosition(Vec3(dX, kHeight, dZ));
        break;
    }
}

}  // namespace rc
