/*
 * Writes the grey level `mv`, with alpha 1, to each live tree renderer's material every frame.
 */
#include "environment/treeColor.h"

namespace rc {

void treeColor::onFrame() {
    ambientColor = Vec4(mv, mv, mv, 1.f);
    for (const Ref<MeshRenderer>& renderer : MR)
        if (renderer)
            if (const MaterialPtr material = renderer->material()) material->setColor("_Color", ambientColor);
}

}  // namespace rc
