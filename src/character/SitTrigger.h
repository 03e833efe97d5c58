#pragma once
// SitTrigger: a seat volume. The character ("Player") sits while it stands in it, its head at
// `height` metres (1.2 when the template leaves it 0).
#include "platform/core/Component.h"

namespace rc {

class Collider;

class SitTrigger : public Component {
public:
    static constexpr float kDefaultHeight = 1.2f;  // metres
    float height = 0.f;  // head height seated, metres

    void onStart() override {
        if (height == 0.f) height = kDefaultHeight;
    }
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace rc
