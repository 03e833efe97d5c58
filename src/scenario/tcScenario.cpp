/*
 * Runs a meet between two trains as a chain of states advanced by tick. The AI train is held until
 * the player's train is inside its block, then runs through its own block, and its exit gives the
 * player a green signal. Whether the AI train has been in its block is remembered across ticks,
 * because being outside looks the same before and after the visit.
 */
#include "scenario/tcScenario.h"

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"

namespace rc {

void tcScenario::onStart() {
    setSignal(plr_Sgn_1, signal::kRed);
    setSignal(ai_Sgn_1, signal::kRed);
    ScenarioScript::onStart();
}

void tcScenario::tick() {
    equipSpawner(aiTrainSpawner.get());
    const train* ai = aiTD ? aiTD->aiTrain.get() : nullptr;
    // Updated before the switch in every state, so a visit is recorded even if it happens before
    // state 2.
    if (!aiHasBeenInSiding && aiTD && inside(ai, ai_SP_1, ai_SP_1_tail)) aiHasBeenInSiding = true;
    signalUI* ui = signalUI::oo;
    routeControl* rc = routeControl::oo;
    switch (state) {
        case 0: {
            const bool near = characterWithin(&node(), kRange);
            if (near) activateSpawner(aiTrainSpawner.get());
            takePlayerUnit(plrTU);
            if (!aiTD) aiTD = findAIDriver();
            if (aiTD && plrTU && near) {
                if (ui) {
                    ui->showSignal(signal::kRed);
                    ui->nextSignal = plr_Sgn_1;
                    ui->nextSLMarker = plr_SLM_1;
                    ui->showNextSL();
                }
                if (rc) rc->nextSL = 25;
                state = 1;
            }
            break;
        }
        case 1:
            if (inside(plrTU, plr_SP_1, plr_SP_1_tail)) {
                setSignal(ai_Sgn_1, signal::kGreen);
                state = 2;
            }
            // Also runs on the tick that turns the AI signal green; state 2 lifts the speed to
            // kCap on the next one.
            stopShortOf(aiTD.get(), ai_SP_1.get(), kCap);
            break;
        case 2:
            if (aiTD) aiTD->targetSpeed = kCap;
            // Tested before the AI train's exit, so leaving on the same tick as that exit still
            // fails the route. Failing does not change the state.
            if (!inside(plrTU, plr_SP_1, plr_SP_1_tail) && rc) rc->showEndMSG(2);
            if (outside(ai, ai_SP_1, ai_SP_1_tail) && aiHasBeenInSiding) {
                setSignal(plr_Sgn_1, signal::kGreen);
                if (ui) ui->showSignal(signal::kGreen);
                setSignal(ai_Sgn_1, signal::kRed);
                sendAway(aiTD.get());
                // Set after sendAway so that kCap is the target that remains.
                if (aiTD) aiTD->targetSpeed = kCap;
                state = 3;
            }
            break;
        case 3:
            if (outside(plrTU, plr_SP_1, plr_SP_1_tail)) {
                setSignal(plr_Sgn_1, signal::kRed);
                if (ui) {
                    ui->nextSignal = Ref<Node>();
                    // Cleared before the limit rises: with the marker still set, slCheck would put
                    // the limit back to nextSL.
                    ui->nextSLMarker = Ref<Node>();
                }
                if (rc) rc->currSL = 40;
                state = 4;
            }
            break;
        case 4:
            destroy(this);
            break;
        default: break;
    }
}

}  // namespace rc
