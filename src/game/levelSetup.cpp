/*
 * Activates the chosen level's objects and moves the player to its start, checking each list index
 * before use, so short or empty lists leave the scene as it is.
 */
#include "game/levelSetup.h"

#include "game/DATA.h"
#include "platform/core/Node.h"
#include "train/gpControl.h"

namespace rc {

Node* levelSetup::spawnPointFor(int level) const {
    // Two lookups, both range-checked: with lvlPlrSpawnPoint {0, 2} and two spawn points, level 1
    // gives index 2 and so null.
    if (level < 0 || level >= static_cast<int>(lvlPlrSpawnPoint.size())) return nullptr;
    const int index = lvlPlrSpawnPoint[static_cast<std::size_t>(level)];
    if (index < 0 || index >= static_cast<int>(plrSpawnPoints.size())) return nullptr;
    return plrSpawnPoints[static_cast<std::size_t>(index)].get();
}

void levelSetup::onStart() {
    int level = 0;
    if (const DATA* data = DATA::oo) {
        level = data->lvl;
        if (level >= 0 && level < static_cast<int>(levelStuff.size()))
            if (Node* stuff = levelStuff[static_cast<std::size_t>(level)].get()) stuff->setActive(true);
        if (data->loadSavedGame) return;
    }
    if (Node* spawn = spawnPointFor(level))
        if (gpControl* gp = gpControl::oo) gp->jumpToStart(spawn);
}

void lvlLockblocks::onCreate() {
    // Each box overwrites the last one registered.
    if (gpControl* gp = gpControl::oo) gp->lbContainer = &node();
}

void unhideHandler::onCreate() {
    for (const Ref<Node>& object : objects)
        if (Node* n = object.get()) n->setActive(true);
}

}  // namespace rc
