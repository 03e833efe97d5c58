#pragma once
// tcs_Fork1: the player passes a signal at a fork; the limit rises once the train is through.
#include "scenario/ScenarioScript.h"

namespace rc {

class tcs_Fork1 : public ScenarioScript {
public:
    static constexpr float kRange = 500.f;  // metres from plr_SLM_1

    Ref<trainUnit> plrTU;
    Ref<Node> plr_SP_1, plr_SP_1_tail;
    Ref<Node> plr_SLM_1;
    Ref<Node> plr_Sgn_1;

    void onStart() override;
    void tick() override;
};

}  // namespace rc
