/*
 * Swaps car surfaces and passenger figures between their normal and lit materials, skipping empty
 * renderer references; a figure also records the result in lit_, while a surface keeps no such
 * flag.
 */
#include "passengers/FakeLitNPC.h"
#include "passengers/FakeLitObject.h"
#include "platform/render/MeshRenderer.h"

namespace rc {

void FakeLitObject::LightOn() {
    if (MeshRenderer* r = mr.get()) r->setMaterial(mtl_Lit);
}

void FakeLitObject::LightOff() {
    if (MeshRenderer* r = mr.get()) r->setMaterial(mtl_Norm);
}

void FakeLitNPC::LightOn() {
    for (const Ref<MeshRenderer>& ref : {smr, smr2})
        if (MeshRenderer* r = ref.get()) r->setMaterial(mtl_Lit);
    lit_ = true;
}

void FakeLitNPC::LightOff() {
    for (const Ref<MeshRenderer>& ref : {smr, smr2})
        if (MeshRenderer* r = ref.get()) r->setMaterial(mtl_Norm);
    lit_ = false;
}

}  // namespace rc
