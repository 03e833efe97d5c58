/*
 * Copies a template's descriptor values into a live container; `isEngine` is not copied and stays
 * readable through the descriptor alone.
 */
#include "train/unitContainer.h"

#include "platform/core/Prefab.h"

namespace rc {

void unitContainer::apply(const UnitTemplate& values) {
    hl = values.hl;
    id = values.id;
    price = values.price;
    unitName = values.unitName;
    unitIMG = values.unitIMG;
    hasDA = values.hasDA;
}

const UnitTemplate* unitContainer::info(const Prefab& prefab) { return prefab.descriptor<UnitTemplate>(); }

}  // namespace rc
