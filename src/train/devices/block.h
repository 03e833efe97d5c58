#pragma once
// block: tints a scenery object's material with the colour of the sky light, re-read every 8 to 12
// seconds (the period is drawn once), so static scenery follows the day without a per-frame cost.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace rc {

class Light;

class block : public Component {
public:
    MaterialPtr mat;      // the material tinted (its renderer's first material)
    Ref<Light> skyLight;  // the light of the object tagged "skyLight"

    void onStart() override;
    float period() const { return period_; }

private:
    void apply();
    float period_ = 0.f;  // seconds
};

}  // namespace rc
