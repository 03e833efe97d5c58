#pragma once
// tcs_End1: the end of the route: it completes once the player's train stands inside the last block.
#include "scenario/ScenarioScript.h"

namespace rc {

class tcs_End1 : public ScenarioScript {
public:
    static constexpr float kRange = 600.f;      // metres from plr_SP_1_tail
    static constexpr float kStandStill = 0.01f;  // mph

    Ref<trainUnit> plrTU;
    Ref<Node> plr_SP_1, plr_SP_1_tail;
    Ref<Node> plr_Sgn_1;

    void onStart() override;
    void tick() override;
};

// tcs_CoalStart1: a route that starts slow: the limit in force is 5 mph.
class tcs_CoalStart1 : public Component {
public:
    void onStart() override;
};

}  // namespace rc
