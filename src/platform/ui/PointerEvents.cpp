/*
 * Counts the fingers on a control and passes each event to a copy of the listener list, so a
 * listener may change the list.
 */
#include "platform/ui/PointerEvents.h"

namespace rc {
namespace {

void call(const std::vector<PointerEvents::Listener>& listeners, const PointerEvent& e) {
    const auto copy = listeners;
    for (const auto& fn : copy)
        if (fn) fn(e);
}

}  // namespace

void PointerEvents::pointerDown(const PointerEvent& e) {
    ++fingers_;
    call(onPointerDown, e);
}

void PointerEvents::pointerUp(const PointerEvent& e) {
    // onDisable() may have cleared the count already.
    if (fingers_ > 0) --fingers_;
    call(onPointerUp, e);
}

void PointerEvents::drag(const PointerEvent& e) { call(onDrag, e); }

}  // namespace rc
