#pragma once
// UiElement: base of every component that draws in a UI tree or answers the pointer.
//
// The UiSystem walks each canvas in tree order (a parent before its children), paints every
// enabled element on active nodes, and hit-tests them the other way round, so the element drawn
// last is hit first. A finger that comes down on a raycast target belongs to the UI; its events
// go to the nearest node, from the hit one up through its parents, whose elements want them:
//   press  (pointerDown, pointerUp, click): the first node with an element whose wantsPress() holds;
//   drag   (dragBegin, drag, dragEnd): the first node with an element whose wantsDrag() holds. When that is another node
//          than the pressed one (a scroll view behind a button), the drag starts only after the
//          finger has moved kDragThreshold and it cancels the press (pointerUp without completion,
//          no click). A press-and-drag control (slider, joystick) drags from the first movement.
//   click  follows pointerUp when the finger lifts over the pressed node.
#include "platform/core/Component.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiTypes.h"

namespace rc {

class RectTransform;

class UiElement : public Component {
public:
    // Hit by touches and isPointerOverUi. Texts are not targets unless set.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Screen rectangle now (computed from the tree; empty outside a canvas).
    UiRect screenRect() const;

    virtual void paint(UiPainter& /*painter*/, const UiPaintArgs& /*args*/) const {}

    virtual bool wantsPress() const { return false; }
    virtual bool wantsDrag() const { return false; }
    virtual void pointerDown(const PointerEvent& /*event*/) {}
    virtual void pointerUp(const PointerEvent& /*event*/) {}
    virtual void dragBegin(const PointerEvent& /*event*/) {}
    virtual void drag(const PointerEvent& /*event*/) {}
    virtual void dragEnd(const PointerEvent& /*event*/) {}
    virtual void click(const PointerEvent& /*event*/) {}
};

}  // namespace rc
