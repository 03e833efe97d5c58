/*
 * Finds the material and the light once at start, then a repeating timer copies the light's colour
 * onto the material with alpha 1.
 */
#include "train/devices/block.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

void block::onStart() {
    if (MeshRenderer* renderer = node().getComponent<MeshRenderer>()) mat = renderer->material();
    if (Node* sky = Runtime::current().findWithTag("skyLight")) skyLight = sky->getComponent<Light>();
    // Blocks draw different periods, so their updates drift apart instead of all falling in one
    // frame.
    period_ = Random::range(8.f, 12.f);
    every(0.0, period_, [this] { apply(); });
}

void block::apply() {
    Light* light = skyLight.get();
    if (mat && light) mat->setColor("_Color", Vec4(light->color, 1.f));
}

}  // namespace rc
