#pragma once
// FakeLitNPC: a passenger figure's pair of materials, lit while it is inside a lit car.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace rc {

class MeshRenderer;

class FakeLitNPC : public Component {
public:
    Ref<MeshRenderer> smr, smr2;  // the figure's body and head
    MaterialPtr mtl_Norm, mtl_Lit;

    void LightOn();
    void LightOff();
    bool lit() const { return lit_; }

private:
    bool lit_ = false;
};

}  // namespace rc
