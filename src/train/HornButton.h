#pragma once
// HornButton: the driving panel's horn. Pressing it sounds the driven engine's horn, which swells
// while the button is held and fades after release, stopping once it is silent.
#include "platform/core/Component.h"

namespace rc {

class engineAudio;

class HornButton : public Component {
public:
    float inputValue = 0.f;         // horn level, 0..1
    float inputSensitivity = 1.5f;  // rise per second while held
    float returnSensitivity = 1.5f; // fall per second after release
    bool buttonPressed = false;

    void pointerDown();
    void pointerUp();
    void onFrame() override;

private:
    // The driven engine's sound component, or null.
    static engineAudio* drivenSound();
};

}  // namespace rc
