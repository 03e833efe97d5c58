#include "builder/trainSpawner.h"

#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"
#include "train/unitContainer.h"

namespace rc {
namespace {

float halfLength(const Prefab* prefab) {
    const UnitTemplate* info = prefab ? unitContainer::info(*prefab) : nullptr;
    return info ? info->hl : 0.f;
}

}  // namespace

void trainSpawner::onStart() {
    // A level restored from the save file brings its own trains (the player data says so once
    // the game has it).
    if (!builder) spawn();
}

TrainPtr trainSpawner::spawn() {
    builtTrain = train::create();
    Node* spawnNode = pos.get();
    if (!spawnNode) spawnNode = &node();
    const std::size_t count = unitLibrary.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Prefab* prefab = unitLibrary[i];
        if (i > 0) {
            const float step = halfLength(prefab) + halfLength(unitLibrary[i - 1]) + kUnitGap;
            spawnNode->setPosition(spawnNode->position() - spawnNode->forward() * step);
        }
        if (!prefab) continue;
        const bool reversed = i < bkw.size() && bkw[i];
        Node* container = nullptr;
        if (reversed) {
            const Vec3 e = spawnNode->localEulerAngles();
            bkwRotation = math::euler(e.x, e.y + 180.f, e.z);
            container = instantiate(*prefab, spawnNode->position(), bkwRotation);
        } else {
            container = instantiate(*prefab, spawnNode->position(), spawnNode->rotation());
        }
        const unitContainer* holder = container ? container->getComponent<unitContainer>() : nullptr;
        trainUnit* unit = holder ? holder->containedUnit.get() : nullptr;
        currTU = unit;
        if (!unit) continue;
        unit->alg = reversed ? -1 : 1;
        unit->setClampF(false);
        unit->setClampB(false);
        if (i > 0) {
            if (reversed) unit->setClampB(true);
            else unit->setClampF(true);
        }
        if (i + 1 < count) {
            if (reversed) unit->setClampF(true);
            else unit->setClampB(true);
        }
        unit->unitsTrain = builtTrain;
        builtTrain->free = false;
        builtTrain->addUnit(unit);
    }
    builtTrain->bAxis = 1.f;
    gpControl* gp = gpControl::oo;
    // A consist none of whose units could be made is no consist: every one in the list has units.
    if (gp && !builtTrain->units.empty()) gp->trains.push_back(builtTrain);
    // An AI driver joins the first unit once AI trains are part of the game (`ai`, `aiTD`).
    if (gp && gp->lvlType == 0) destroy(&node());
    return builtTrain;
}

}  // namespace rc
