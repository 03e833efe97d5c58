#pragma once
// tcScenario: the player holds the train in a block while an AI train runs through its own block
// and leaves it; leaving early fails the route ("ignored a red signal").
#include "scenario/ScenarioScript.h"

namespace rc {

class tcScenario : public ScenarioScript {
public:
    static constexpr float kRange = 600.f;  // metres from the script's node
    static constexpr float kCap = 20.f;     // m/s

    Ref<aiTrainDriver> aiTD;
    Ref<trainUnit> plrTU;
    Ref<Node> ai_SP_1, ai_SP_1_tail;
    Ref<Node> plr_SP_1, plr_SP_1_tail;
    Ref<Node> plr_SLM_1;
    Ref<Node> plr_Sgn_1, ai_Sgn_1;
    Ref<Node> aiTrainSpawner;

    void onStart() override;
    void tick() override;
    bool aiWasInBlock() const { return aiHasBeenInSiding; }

private:
    bool aiHasBeenInSiding = false;
};

}  // namespace rc
