#pragma once
// gpOptions: applies the player data's options in a level. At the first frame the hour, the
// sky's clock and the weather (as the scene save applies them); every frame in fog the sky stays
// foggy; and once, as soon as the gameplay camera has registered itself with the controller, the
// view distance of the chosen draw distance.
#include "platform/core/Component.h"

namespace rc {

class Camera;

class gpOptions : public Component {
public:
    static constexpr float kFogFogginess = 0.998f;

    void onStart() override;
    void onFrame() override;

    // The gameplay camera's far clip for the draw distance: 800 very low, 1600 low (and without
    // player data), 2000 high; the sky scales with it in every case.
    void setViewDistance();
    // Far clip for a draw distance, or 0 when the value names none (the camera keeps its own).
    static float farClipFor(int drawDistance);

    bool setUpDone() const { return setUpDone_; }

private:
    bool setUpDone_ = false;
};

}  // namespace rc
