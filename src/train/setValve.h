#pragma once
// setValve: a valve rod that slides up and down with another part (`ap`) of the gear while keeping
// its own place along and across the unit.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace rc {

class Node;

class setValve : public Component {
public:
    Ref<Node> ap;

    void onCreate() override;
    void onFrame() override;

private:
    Vec3 startLocal_{0.f};   // own local position at creation
    float heightOffset_ = 0.f;  // metres: own local height minus ap's, at creation
};

}  // namespace rc
