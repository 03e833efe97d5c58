#pragma once
// FPS: the frame-rate meter the car cap reads. Every frame it takes the whole-number rate of the
// last frame's real (unscaled) time.
#include "platform/core/Component.h"

namespace rc {

class FPS : public Component {
public:
    static inline FPS* oo = nullptr;

    float currentFPS = 0.f;  // frames per second of the last frame, a whole number

    void onCreate() override { oo = this; }
    void onDestroy() override {
        if (oo == this) oo = nullptr;
    }
    void onFrame() override;
};

}  // namespace rc
