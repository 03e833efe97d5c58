/*
 * Picks one cargo index at start and activates that model; an empty list leaves `chosen` at -1.
 */
#include "train/randomizeCargo.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"

namespace rc {

void randomizeCargo::onStart() {
    if (cargo.empty()) return;
    chosen = Random::range(0, static_cast<int>(cargo.size()));
    if (Node* model = cargo[static_cast<std::size_t>(chosen)].get()) model->setActive(true);
}

}  // namespace rc
