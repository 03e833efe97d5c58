#pragma once
// animPlay: keeps one clip of a scenery object's animation looping at a set speed (a turning
// windmill, a waving flag).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Animation.h"

namespace rc {

class animPlay : public Component {
public:
    Ref<Animation> anim;
    std::string animName;  // the clip whose speed is kept
    float speed = 1.f;     // playback rate of that clip

    void onStart() override;
    void onFrame() override;
};

}  // namespace rc
