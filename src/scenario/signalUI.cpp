/*
 * Shows a route's signal and speed-limit guidance, and also puts the next limit into force.
 * Scripts set the target nodes; two one-second timers measure the distance to them from the
 * player's engine, and the frame update copies both limits from routeControl into the texts.
 * Clearing a target node is how a script ends its display.
 */
#include "scenario/signalUI.h"

#include <cstdio>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Text.h"
#include "scenario/routeControl.h"
#include "scenario/signal.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

namespace rc {
namespace {

void show(Node* n, bool on) {
    if (n && n->activeSelf() != on) n->setActive(on);
}

void write(Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void signalUI::onCreate() {
    oo = this;
    show(pnl_nextSignal.get(), false);
    show(pnl_nextSL.get(), false);
    show(pnl_currSL.get(), false);
}

void signalUI::onStart() {
    // Built before its panels are wired, so the panels go dark here as well.
    show(pnl_nextSignal.get(), false);
    show(pnl_nextSL.get(), false);
    show(pnl_currSL.get(), false);
    const gpControl* gp = gpControl::oo;
    if (!gp || gp->lvlType != routeControl::kRouteLevel) {
        destroy(this);
        return;
    }
    show(pnl_currSL.get(), true);
    // A first value only; onFrame overwrites it once a routeControl exists.
    write(txt_currSL.get(), "40");
    every(1.0, 1.0, [this] { signalCheck(); });
    every(1.0, 1.0, [this] { slCheck(); });
}

void signalUI::onDestroy() {
    if (oo == this) oo = nullptr;
}

void signalUI::onFrame() {
    const routeControl* rc = routeControl::oo;
    if (!rc) return;
    write(txt_currSL.get(), std::to_string(rc->currSL));
    write(txt_nextSL.get(), std::to_string(rc->nextSL));
}

// The panel opens even for a value outside 0 to 2, which leaves the lamps unchanged.
void signalUI::showSignal(int s) {
    show(pnl_nextSignal.get(), true);
    signal::lightLamps(s, signalR.get(), signalY.get(), signalG.get());
}

int signalUI::aspect() const { return signal::litAspect(signalR.get(), signalY.get(), signalG.get()); }

// 500 m gives 0.3107, shown as "0.31 mi".
std::string signalUI::miles(float metres) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f mi", static_cast<double>(metres) * kMilesPerMetre);
    return buffer;
}

// `at` is written only when this returns true.
bool signalUI::trainPosition(Vec3& at) const {
    const gpControl* gp = gpControl::oo;
    const trainUnit* engine = gp ? gp->lastPTE.get() : nullptr;
    if (!engine) return false;
    at = engine->node().position();
    return true;
}

void signalUI::signalCheck() {
    if (const Node* s = nextSignal.get()) {
        Vec3 train;
        std::string text;
        if (trainPosition(train)) {
            // The signal's local -Y axis points towards oncoming trains. A positive dot product
            // with the offset from signal to train therefore means the train has not passed it
            // yet; once passed, or within 50 m, the text is blank.
            const Vec3 approach = s->transformDirection(Vec3(0.f, -1.f, 0.f));
            const Vec3 offset = train - s->position();
            const float distance = glm::length(offset);
            if (glm::dot(approach, offset) > 0.f && distance > kNearDistance) text = miles(distance);
        }
        write(txt_distToNextSignal.get(), text);
    } else if (pnl_nextSignal && pnl_nextSignal->activeSelf()) {
        show(pnl_nextSignal.get(), false);
    }
}

// While a marker is set, each check within 50 m of it or beyond it copies nextSL into currSL
// again. A script must therefore set nextSL together with the marker, and clear the marker before
// raising currSL, or its new value is overwritten within a second.
void signalUI::slCheck() {
    bool showPanel = false;
    if (const Node* marker = nextSLMarker.get()) {
        Vec3 train;
        if (!trainPosition(train)) return;  // nobody has driven yet: nothing to measure
        const Vec3 offset = train - marker->position();
        const float distance = glm::length(offset);
        // Here the approach side is behind the marker's forward axis, unlike the signal's -Y.
        const bool approaching = glm::dot(-marker->forward(), offset) > 0.f;
        if (approaching && distance > kNearDistance) {
            write(txt_distToNextSL.get(), miles(distance));
            showPanel = true;
        } else {
            if (routeControl* rc = routeControl::oo) rc->currSL = rc->nextSL;
            write(txt_distToNextSL.get(), "");
        }
    }
    show(pnl_nextSL.get(), showPanel);
}

void signalUI::quickMessage(const std::string& text) {
    write(txt_quickMSG.get(), text);
    show(pnl_quickMSG.get(), true);
}

void signalUI::hideQuickMessage() { show(pnl_quickMSG.get(), false); }

// Opens the panel ahead of the next slCheck, which hides it again if no marker is set.
void signalUI::showNextSL() { show(pnl_nextSL.get(), true); }

}  // namespace rc
