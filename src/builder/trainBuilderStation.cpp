/*
 * Connects one place in the level to the shared builder panel: opening hands over the station, its
 * spawn point and its units, and load, counted by the trigger, later makes the builder refuse a
 * consist while it is not zero.
 */
#include "builder/trainBuilderStation.h"

#include "builder/trainBuilder.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "train/gpControl.h"

namespace rc {
namespace {

bool isPlayer(const Collider& c) { return c.node().tag() == "Player"; }

}  // namespace

void trainBuilderStation::onCreate() {
    // Stations belong to free play and custom missions only.
    if (const gpControl* gp = gpControl::oo; gp && gp->lvlType != 0 && gp->lvlType != 10) node().setActive(false);
}

void trainBuilderStation::onStart() {
    if (gpControl* gp = gpControl::oo) gp->trainBuildPos.push_back(teleportPos);
}

void trainBuilderStation::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) ++load;
}

void trainBuilderStation::onTriggerExit(Collider& other) {
    if (!isPlayer(other)) --load;
}

void trainBuilderStation::openTrainBuilderPanel() {
    trainBuilder* builder = trainBuilder::oo;
    if (!builder) return;
    builder->tbs = this;
    builder->spawnPos = spawnPos;
    if (Node* panel = builder->pnl_TrainBuilder.get()) panel->setActive(true);
    // setUpPanel goes back to the first entry of units and shows its price, so the list must be
    // replaced before that call.
    builder->units = unitLibrary.units;
    builder->setUpPanel();
}

}  // namespace rc
