#include "train/Bogie.h"

#include "platform/core/Node.h"
#include "platform/physics/HingeJoint.h"

namespace rc {

void Bogie::onCreate() {
    if (!hingeJoint) hingeJoint = node().getComponent<HingeJoint>();
}

}  // namespace rc
