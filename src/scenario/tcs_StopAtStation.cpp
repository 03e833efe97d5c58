/*
 * Runs a station stop as a state machine advanced by tick(). State 0 waits for the driving player
 * to come near plr_SLM_1 and captures the lead unit in plrTU, which the later position tests use.
 * States 1 and 2 wait for that unit to be inside the platform road and hold it at red, state 3
 * waits for it to leave on green, and state 4 removes the script.
 */
#include "scenario/tcs_StopAtStation.h"

#include "passengers/paxPlatform.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"

namespace rc {

void tcs_StopAtStation::tick() {
    signalUI* ui = signalUI::oo;
    routeControl* rc = routeControl::oo;
    if (state == 0 && playerDrives() && !plrTU && characterWithin(plr_SLM_1.get(), kRange)) {
        plrTU = playerLeadUnit();
        setSignal(plr_Sgn_1, signal::kRed);
        if (ui) {
            ui->showSignal(signal::kRed);
            ui->nextSignal = plr_Sgn_1;
            ui->nextSLMarker = plr_SLM_1;
            ui->showNextSL();
            ui->quickMessage("Stop at next station!");
        }
        if (rc) rc->nextSL = 25;
        state = 1;
    }
    if (state == 1 && inside(plrTU, plr_SP_1, plr_SP_1_tail)) {
        if (ui) ui->hideQuickMessage();
        state = 2;
    }
    // Separate ifs rather than else branches let one tick carry a train from state 1 straight into
    // this check.
    if (state == 2) {
        const paxPlatform* platform = paxPL.get();
        if (!inside(plrTU, plr_SP_1, plr_SP_1_tail)) {
            // Leaving the platform road before the signal cleared; said again every tick.
            if (rc) rc->showEndMSG(2);
        } else if (platform && platform->id != -1) {
            // With waitingPax already 0 on arrival, the signal clears in that same tick.
            if (platform->waitingPax == 0) {
                setSignal(plr_Sgn_1, signal::kGreen);
                if (ui) {
                    ui->showSignal(signal::kGreen);
                    ui->nextSLMarker = Ref<Node>();
                    ui->hideQuickMessage();
                }
                if (rc) rc->currSL = 40;
                state = 3;
                return;
            }
        } else if (platform) {
            // State stays 2 here, so the end message repeats each tick while the sum is 0.
            std::size_t onBoard = 0;
            for (const Ref<paxTrainCar>& car : platform->paxTCList)
                if (car) onBoard += car->paxOnBoard.size();
            if (onBoard == 0 && rc) rc->showEndMSG(0);
        }
    }
    if (state == 3) {
        if (!inside(plrTU, plr_SP_1, plr_SP_1_tail)) {
            setSignal(plr_Sgn_1, signal::kRed);
            if (ui) {
                ui->nextSignal = Ref<Node>();
                ui->nextSLMarker = Ref<Node>();
            }
            if (rc) rc->currSL = 60;
            state = 4;
        }
        // Returning here leaves the destroy to the next tick.
        return;
    }
    if (state == 4) destroy(this);
}

}  // namespace rc
