#pragma once
// AudioListener: the ears of the scene, usually on the active camera. Positioned sources are heard
// from the first enabled listener (from the origin when there is none).
//
// The global pause and volume live here too: pausing stops every source's clock and sound at once
// (their state stays "playing"), the volume scales everything (0..1).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rc {

class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;

    // The first enabled listener on an active node, or null.
    static AudioListener* active();
    // Where sounds are heard from: the active listener's node, else the origin looking along +z.
    static Vec3 position();
    static Quat rotation();

    static void setPause(bool paused);
    static bool pause();
    static void setVolume(float volume);
    static float volume();
};

}  // namespace rc
