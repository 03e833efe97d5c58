#pragma once
// tcs_StopAtStation: stop at a station until everyone has boarded. At the end of the line (a
// platform with id -1) the route completes once nobody is left on board the cars at the platform.
#include "passengers/paxPlatform.h"
#include "scenario/ScenarioScript.h"

namespace rc {

class paxPlatform;

class tcs_StopAtStation : public ScenarioScript {
public:
    static constexpr float kRange = 500.f;  // metres from plr_SLM_1

    Ref<trainUnit> plrTU;
    Ref<paxPlatform> paxPL;
    Ref<Node> plr_SP_1, plr_SP_1_tail;
    Ref<Node> plr_Sgn_1;
    Ref<Node> plr_SLM_1;

    void tick() override;
};

}  // namespace rc
