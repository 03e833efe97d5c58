#include "game/lvlControl.h"

#include <string>

#include "game/save.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Text.h"
#include "train/gpControl.h"

namespace rc {
namespace {

void show(const Ref<Node>& node, bool on) {
    if (Node* n = node.get()) n->setActive(on);
}

}  // namespace

void lvlControl::onStart() {
    const gpControl* gp = gpControl::oo;
    const int type = gp ? gp->lvlType : 0;
    if (type == kFreightMission) {
        timer_ = every(kFirstCheck, kCheckPeriod, [this] { checkLoad(); });
        timerRunning_ = true;
    } else if (type == kCustomMission) {
        show(btnCustomMission, true);
        // A custom mission ends from its panel; the check on the same timing does nothing.
        timer_ = every(kFirstCheck, kCheckPeriod, [] {});
        timerRunning_ = true;
    }
}

void lvlControl::onDestroy() {
    if (oo == this) oo = nullptr;
    if (!finished) return;
    AudioListener::setPause(false);
    if (Runtime* rt = Runtime::currentOrNull()) rt->setTimeScale(1.0);
}

void lvlControl::checkLoad() {
    const gpControl* gp = gpControl::oo;
    // A saved game opens as a freight mission too: without a car given a destination there is no
    // mission to finish (its save file stays).
    if (yardLoads != 0 || spawnedCars == 0 || (gp && gp->crashed)) return;
    // No car was ever given a destination: there is no mission to finish. A saved game opens as
    // this level type and must not end, and lose its save, at the first check.
    if (spawnedCars == 0) return;
    show(pnlFinish, true);
    if (timerRunning_) {
        cancelTimer(timer_);
        timerRunning_ = false;
    }
    AudioListener::setPause(true);
    if (save* s = save::oo) s->deleteSaveFile();
    Runtime::current().setTimeScale(0.0);
    finished = true;
}

void lvlControl::openCustomMissionPanel() {
    if (Text* t = txtStats.get())
        t->text = "Spawned freight cars: " + std::to_string(spawnedCars) + "\nDelivered freight cars: " +
                  std::to_string(yardLoads + spawnedCars) + "\nUndelivered freight cars: " + std::to_string(-yardLoads);
    show(btnCompleteCustomMission, yardLoads == 0 && spawnedCars > 0);
    show(pnlCustomMission, true);
}

}  // namespace rc
