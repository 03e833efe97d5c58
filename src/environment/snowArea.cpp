/*
 * Destroys its node on creation unless the weather is snow; otherwise it takes the main camera's
 * position each frame, raised by `x`, without copying its rotation.
 */
#include "environment/snowArea.h"

#include "environment/WeatherOption.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"

namespace rc {

void snowArea::onCreate() {
    if (WeatherOption::current() != WeatherOption::kSnow) destroy(&node());
}

void snowArea::onFrame() {
    Camera* camera = Camera::main();
    if (!camera) return;
    target = &camera->node();
    tmp = target->position() + Vec3(0.f, static_cast<float>(x), 0.f);
    node().setPosition(tmp);
}

}  // namespace rc
