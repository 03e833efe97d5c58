#pragma once
// attachPositionZ: a part that slides only in height with its attach point, staying centred across
// the unit and at its own place along it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class attachPositionZ : public Component {
public:
    Ref<Node> attachPoint;
    Vec3 tmp{0.f};  // own local position in the attach point's directions (last frame)

    void onFrame() override;
};

}  // namespace rc
