#pragma once
// loadBox: the occupancy volume of a switch. Every collider inside it, apart from the turntable
// rail guides tagged "TTRailgrab", counts in the switch's `load`, which stops the switch from being
// thrown under a train.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class switchBox;

class loadBox : public Component {
public:
    void onCreate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    switchBox* owner() const { return sb.get(); }

private:
    Ref<switchBox> sb;  // the switch it belongs to, found among its parents
};

}  // namespace rc
