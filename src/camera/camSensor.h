#pragma once
// camSensor: the trigger volume round the gameplay camera. While something solid stays inside it
// in the outside view, the camera rises out of it (see camFollow::lift). Other trigger volumes
// (cab zones, coupler sensors) are not obstacles.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class camFollow;

class camSensor : public Component {
public:
    Ref<camFollow> camScript;

    void onTriggerStay(Collider& other) override;
};

}  // namespace rc
