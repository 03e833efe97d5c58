#pragma once
// autoSwitch: the trigger volume before a spring switch. Whatever enters it pushes the points over
// to `pushPos` (the switch itself still refuses while occupied).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class switchBox;

class autoSwitch : public Component {
public:
    bool autoPush = false;  // the volume acts at all
    int pushPos = 0;        // the route a passing train sets

    void onCreate() override;
    void onTriggerEnter(Collider& other) override;

private:
    Ref<switchBox> sb;  // found among its parents
};

}  // namespace rc
