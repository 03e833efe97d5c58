/*
 * Start deactivates the clamp node, the first contact carrying the opposite nest name activates
 * it, and `closed` makes later contacts return early.
 */
#include "train/hook.h"

#include "platform/core/Node.h"
#include "platform/physics/Physics.h"

namespace rc {

void hook::onStart() {
    if (Node* c = clamp.get()) c->setActive(false);
    closed = false;
}

void hook::onContactBegin(const Contact& c) {
    if (closed || !c.node) return;
    if (c.node->name() != (isF ? "nestB" : "nestF")) return;
    if (Node* cl = clamp.get()) cl->setActive(true);
    closed = true;
}

}  // namespace rc
