/*
 * Turns a tap into listener calls: a ray is cast from the main camera through the screen point, a
 * button is picked along it and its listeners run. Without a main camera or a hit, the tap reports
 * false.
 */
#include "track/WorldButton.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"

namespace rc {

void WorldButton::invoke() {
    // A listener may destroy the button (or rebuild the element around it): call copies.
    const auto listeners = onClick;
    for (const auto& fn : listeners)
        if (fn) fn();
}

WorldButton* WorldButton::pick(const Ray& ray, float maxDistance) {
    WorldButton* best = nullptr;
    float bestDistance = maxDistance;
    for (WorldButton* button : Runtime::current().findObjectsOfType<WorldButton>()) {
        if (!button->isActiveAndEnabled()) continue;
        const Vec3 toCentre = button->node().position() - ray.origin;
        const float along = glm::dot(toCentre, ray.direction);
        // Drops buttons behind the origin or farther than the best so far. With buttons at 10 and
        // 6 along the ray, the one at 6 wins in either order.
        if (along < 0.f || along > bestDistance) continue;
        const float miss = glm::length(toCentre - ray.direction * along);
        if (miss > button->radius) continue;
        best = button;
        bestDistance = along;
    }
    return best;
}

bool WorldButton::tap(Vec2 screenPoint) {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    WorldButton* button = pick(camera->screenPointToRay(screenPoint));
    if (!button) return false;
    button->invoke();
    return true;
}

}  // namespace rc
