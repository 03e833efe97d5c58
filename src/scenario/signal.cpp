/*
 * Shows an aspect by switching three lamp nodes and reads it back from those same nodes, so no
 * separate state can drift from what is seen.
 */
#include "scenario/signal.h"

#include "platform/core/Node.h"

namespace rc {
namespace {

void lamp(Node* n, bool on) {
    if (n && n->activeSelf() != on) n->setActive(on);
}

bool lit(const Node* n) { return n && n->activeSelf(); }

}  // namespace

void signal::onCreate() {
    lamp(lightR.get(), false);
    lamp(lightY.get(), false);
    lamp(lightG.get(), false);
}

void signal::showSignal(int s) { lightLamps(s, lightR.get(), lightY.get(), lightG.get()); }

int signal::aspect() const { return litAspect(lightR.get(), lightY.get(), lightG.get()); }

// A valid aspect also darkens the other two lamps, so one call is a full change.
void signal::lightLamps(int s, Node* red, Node* yellow, Node* green) {
    if (s < kRed || s > kGreen) return;
    lamp(red, s == kRed);
    lamp(yellow, s == kYellow);
    lamp(green, s == kGreen);
}

// If several lamps are lit, red wins, then yellow.
int signal::litAspect(const Node* red, const Node* yellow, const Node* green) {
    if (lit(red)) return kRed;
    if (lit(yellow)) return kYellow;
    if (lit(green)) return kGreen;
    return -1;
}

}  // namespace rc
