#pragma once
// delayAudio: keeps the scene silent for its first second, so sounds that start while a scene
// builds itself are not heard as a burst.
#include "platform/core/Component.h"

namespace rc {

class delayAudio : public Component {
public:
    static constexpr double kSilence = 1.0;  // seconds

    void onCreate() override;
};

}  // namespace rc
