/*
 * Looks up an element's layout and resolves its screen rectangle afresh on each call, keeping no
 * cached copy.
 */
#include "platform/ui/UiElement.h"

#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"

namespace rc {

RectTransform* UiElement::rectTransform() const { return getComponent<RectTransform>(); }

UiRect UiElement::screenRect() const {
    RectTransform::Placement p;
    return RectTransform::resolve(node(), &p) ? p.screen() : UiRect{};
}

}  // namespace rc
