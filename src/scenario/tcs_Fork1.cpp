/*
 * Follows the player's train through one block, from approach to full exit, and adjusts signal and
 * limits on the way. The states must pass in order: touching the block, wholly inside, wholly
 * outside.
 */
#include "scenario/tcs_Fork1.h"

#include "platform/core/Node.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "scenario/signalUI.h"

namespace rc {

void tcs_Fork1::onStart() {
    setSignal(plr_Sgn_1, signal::kRed);
    ScenarioScript::onStart();
}

void tcs_Fork1::tick() {
    signalUI* ui = signalUI::oo;
    routeControl* rc = routeControl::oo;
    switch (state) {
        case 0:
            if (playerDrives() && !plrTU && characterWithin(plr_SLM_1.get(), kRange)) {
                plrTU = playerLeadUnit();
                setSignal(plr_Sgn_1, signal::kGreen);
                if (ui) {
                    ui->showSignal(signal::kGreen);
                    ui->nextSignal = plr_Sgn_1;
                    ui->nextSLMarker = plr_SLM_1;
                    ui->showNextSL();
                }
                if (rc) rc->nextSL = 25;
                state = 1;
            }
            break;
        case 1:
            // True as soon as one end is in the block, so the signal turns red behind the leading
            // end.
            if (!outside(plrTU, plr_SP_1, plr_SP_1_tail)) {
                if (ui) {
                    ui->nextSignal = Ref<Node>();
                    ui->nextSLMarker = Ref<Node>();
                }
                setSignal(plr_Sgn_1, signal::kRed);
                state = 2;
            }
            break;
        case 2:
            // Without this step, a train that only poked in and backed out would count as through
            // and get the higher limit.
            if (inside(plrTU, plr_SP_1, plr_SP_1_tail)) state = 3;
            break;
        case 3:
            if (outside(plrTU, plr_SP_1, plr_SP_1_tail)) {
                // The marker was cleared in state 1, so slCheck does not undo this.
                if (rc) rc->currSL = 40;
                state = 4;
            }
            break;
        default: break;
    }
}

}  // namespace rc
