#pragma once
// tcs_Siding1: an AI train waits in a siding (its block) while the player's train passes through
// the player's block; then the AI train leaves.
#include "scenario/ScenarioScript.h"

namespace rc {

class tcs_Siding1 : public ScenarioScript {
public:
    static constexpr float kRange = 600.f;  // metres from ai_SP_1
    static constexpr float kCap = 30.f;     // m/s

    Ref<aiTrainDriver> aiTD;
    Ref<trainUnit> plrTU;
    Ref<Node> ai_SP_1, ai_SP_1_tail;
    Ref<Node> plr_SP_1, plr_SP_1_tail;
    Ref<Node> plr_Sgn_1, ai_Sgn_1;
    Ref<Node> aiTrainSpawner;

    void onStart() override;
    void tick() override;
};

}  // namespace rc
