/*
 * Passes the element's actions on to its builder, which deletes it on remove, and on reselecting
 * has its destination panel opened and this element recorded as the one to choose for; without a
 * builder neither does anything.
 */
#include "builder/trainBuilderElement.h"

#include "builder/trainBuilder.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "train/gpControl.h"

namespace rc {

void trainBuilderElement::onStart() {
    const int level = gpControl::oo ? gpControl::oo->lvlType : 0;
    if (Image* indicator = img_dest.get())
        if (Node* parent = indicator->node().parent(); parent && level != 10) parent->setActive(false);
}

void trainBuilderElement::remove() {
    if (trainBuilder* builder = trainBuilderScript.get()) builder->deleteElement(this);
}

void trainBuilderElement::ReselectDestination() {
    trainBuilder* builder = trainBuilderScript.get();
    if (!builder) return;
    if (Node* panel = builder->pnl_SelectDestination.get()) panel->setActive(true);
    builder->selDestForTBE = true;
    builder->selDestTBE = this;
}

}  // namespace rc
