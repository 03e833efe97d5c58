#pragma once
// WorldButton: a button that stands in the 3D world (a connector's new-piece and connect buttons).
// A tap hits it when the ray through the tapped screen point passes within `radius` of the
// button's node; the nearest button along the ray wins.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Ray.h"

namespace rc {

class WorldButton : public Component {
public:
    std::vector<std::function<void()>> onClick;
    float radius = 2.5f;  // metres

    void addListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void invoke();

    // The nearest active button the ray passes through, or null.
    static WorldButton* pick(const Ray& ray, float maxDistance = 1000.f);
    // Taps the button under a screen point, seen from the main camera. True when one was hit.
    static bool tap(Vec2 screenPoint);
};

}  // namespace rc
