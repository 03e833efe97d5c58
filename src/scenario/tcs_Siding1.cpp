/*
 * Sequences a pass at a siding, where each train's position releases the other. The AI train
 * reaching its block gives the player green; the player's train entering and then fully clearing
 * its own block gives the AI train green. Once the AI train has left its block it is sent away,
 * and the script stays idle in state 6.
 */
#include "scenario/tcs_Siding1.h"

#include "platform/core/Node.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"

namespace rc {

void tcs_Siding1::onStart() {
    setSignal(plr_Sgn_1, signal::kRed);
    setSignal(ai_Sgn_1, signal::kRed);
    ScenarioScript::onStart();
}

void tcs_Siding1::tick() {
    equipSpawner(aiTrainSpawner.get());
    // Read before the driver search, so a driver found on this tick supplies its train from the
    // next tick on.
    const train* ai = aiTD ? aiTD->aiTrain.get() : nullptr;
    signalUI* ui = signalUI::oo;
    switch (state) {
        case 0: {
            const bool near = characterWithin(ai_SP_1.get(), kRange);
            if (near) activateSpawner(aiTrainSpawner.get());
            takePlayerUnit(plrTU);
            if (!aiTD) aiTD = findAIDriver();
            if (aiTD && plrTU && near) {
                if (ui) {
                    ui->showSignal(signal::kRed);
                    ui->nextSignal = plr_Sgn_1;
                }
                state = 1;
            }
            break;
        }
        case 1:
            stopShortOf(aiTD.get(), ai_SP_1.get(), kCap);
            if (inside(ai, ai_SP_1, ai_SP_1_tail)) {
                setSignal(plr_Sgn_1, signal::kGreen);
                if (ui) ui->showSignal(signal::kGreen);
                state = 2;
            }
            break;
        case 2:
            // Repeated in states 1 to 4, so the AI train stays under stopShortOf until the player
            // is clear.
            stopShortOf(aiTD.get(), ai_SP_1.get(), kCap);
            if (inside(plrTU, plr_SP_1, plr_SP_1_tail)) state = 3;
            break;
        case 3:
            stopShortOf(aiTD.get(), ai_SP_1.get(), kCap);
            // This holds once either end leaves the block, so the signal turns red while the rest
            // of the train is still passing.
            if (!inside(plrTU, plr_SP_1, plr_SP_1_tail)) {
                if (ui) ui->nextSignal = Ref<Node>();
                setSignal(plr_Sgn_1, signal::kRed);
                state = 4;
            }
            break;
        case 4:
            stopShortOf(aiTD.get(), ai_SP_1.get(), kCap);
            // Stricter than the test in state 3: both ends must be out before the AI train may
            // move.
            if (outside(plrTU, plr_SP_1, plr_SP_1_tail)) {
                setSignal(ai_Sgn_1, signal::kGreen);
                setSignal(plr_Sgn_1, signal::kRed);
                // stopShortOf is no longer called from state 5 on, so this 25 m/s is not
                // overridden by it.
                if (aiTD) aiTD->targetSpeed = 25.f;
                state = 5;
            }
            break;
        case 5:
            if (outside(ai, ai_SP_1, ai_SP_1_tail)) {
                setSignal(ai_Sgn_1, signal::kRed);
                sendAway(aiTD.get());
                state = 6;
            }
            break;
        default: break;
    }
}

}  // namespace rc
