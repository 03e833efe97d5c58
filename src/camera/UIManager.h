#pragma once
// UIManager: the touch digest. Every frame it reads the touches and publishes a one-finger drag
// (look input for the player character) and a two-finger pinch (zoom of the gameplay camera's
// outside view), leaving out fingers that are on user-interface controls.
#include "platform/core/Component.h"

namespace rc {

class UIManager : public Component {
public:
    static UIManager* instance;

    float inputX = 0;  // this frame's one-finger drag, screen pixels x 0.25
    float inputY = 0;
    float inputZ = 0;  // this frame's pinch: positive when the fingers close (the view moves away)

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override { TouchController(); }

    void TouchController();
    // True when the pointer is over a user-interface control.
    bool isPointerOverUIObject() const;
};

}  // namespace rc
