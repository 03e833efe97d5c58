/*
 * Asks the camera to rise on each stay report from a solid collider.
 */
#include "camera/camSensor.h"

#include "camera/camFollow.h"
#include "platform/physics/Collider.h"

namespace rc {

void camSensor::onTriggerStay(Collider& other) {
    if (other.isTrigger) return;
    if (camFollow* camera = camScript.get()) camera->lift();
}

}  // namespace rc
