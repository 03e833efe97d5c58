/*
 * Scans the light registry in order; the earliest active sun wins.
 */
#include "platform/render/Light.h"

namespace rc {

Light* Light::activeSun() {
    for (Light* l : RenderRegistry<Light>::all())
        if (l->type == LightType::Sun && l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace rc
