/*
 * Ends a route in two steps: it shows a red signal as the player nears the last block, then
 * reports completion once the train is at rest inside it.
 */
#include "scenario/tcs_End1.h"

#include "platform/core/Node.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"
#include "train/trainUnit.h"

namespace rc {

void tcs_End1::onStart() {
    setSignal(plr_Sgn_1, signal::kRed);
    ScenarioScript::onStart();
}

void tcs_End1::tick() {
    switch (state) {
        case 0:
            takePlayerUnit(plrTU);
            if (plrTU && characterWithin(plr_SP_1_tail.get(), kRange)) {
                if (signalUI* ui = signalUI::oo) {
                    ui->showSignal(signal::kRed);
                    ui->nextSignal = plr_Sgn_1;
                }
                state = 1;
            }
            break;
        case 1:
            // Running through the block is not enough; the speed must also be below 0.01 mph.
            if (inside(plrTU, plr_SP_1, plr_SP_1_tail) && plrTU->speed < kStandStill) {
                if (routeControl* rc = routeControl::oo) rc->showEndMSG(0);
                state = 2;
            }
            break;
        default: break;
    }
}

void tcs_CoalStart1::onStart() {
    // Replaces routeControl's starting limit of 40.
    if (routeControl* rc = routeControl::oo) rc->currSL = 5;
}

}  // namespace rc
