#pragma once
// The driving view until the gameplay camera exists: behind, beside and above the driven consist's
// front unit, easing after it. It is the camera the gameplay controller measures distances from.
#include "platform/core/Component.h"

namespace rc::content {

class ChaseCamera : public Component {
public:
    float back = 30.f;  // metres behind the front unit
    float side = 9.f;   // metres to its right
    float up = 9.f;     // metres above it

    void onStart() override;
    void onAfterFrame() override;
};

}  // namespace rc::content
