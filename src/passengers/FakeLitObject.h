#pragma once
// FakeLitObject: an interior surface of a passenger car that swaps to a brighter material while the
// car's lights are on.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace rc {

class MeshRenderer;

class FakeLitObject : public Component {
public:
    Ref<MeshRenderer> mr;
    MaterialPtr mtl_Norm, mtl_Lit;

    void LightOn();
    void LightOff();
};

}  // namespace rc
