#include "environment/snowArea.h"

#include "environment/WeatherOption.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace rc {
namespace {

constexpr float kPrewarmStep = 0.5f;  // seconds per step of the fill when the snow starts

}  // namespace

void snowArea::onCreate() {
    // The weather decides from the first frame on, not the particle volume's own start.
    if (ParticleSystem* flakes = node().getComponent<ParticleSystem>()) {
        flakes->playOnStart = false;
        flakes->stop(true);
    }
}

void snowArea::onFrame() {
    follow();
    const bool snow = WeatherOption::current() == WeatherOption::kSnow;
    if (snow != snowing_) apply(snow);
}

void snowArea::follow() {
    Camera* camera = Camera::main();
    if (!camera) return;
    target = &camera->node();
    tmp = target->position() + Vec3(0.f, static_cast<float>(x), 0.f);
    node().setPosition(tmp);
}

void snowArea::apply(bool snow) {
    snowing_ = snow;
    ParticleSystem* flakes = node().getComponent<ParticleSystem>();
    if (!flakes) return;
    if (!snow) {
        flakes->stop(true);
        return;
    }
    // Fill the volume as a snowfall that has gone on for a whole flake's life, so the change
    // shows at once rather than when the first flakes come down to the viewer.
    flakes->clear();
    flakes->play();
    for (float t = 0.f; t < flakes->lifetime; t += kPrewarmStep) flakes->simulate(kPrewarmStep);
}

}  // namespace rc
