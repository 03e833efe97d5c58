#pragma once
// levelSetup: shows the chosen level's objects and puts the player at its start. At the first
// frame, with player data: the entry of `levelStuff` at the player data's level is activated; a
// saved game being opened stops there (the scene save places the player), otherwise the player
// goes to the spawn point the level names. Without player data the first level's spawn point is
// used. Entries past the end of either list are skipped (a level without objects or a start
// point of its own keeps what the scene has).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {

class Node;

class levelSetup : public Component {
public:
    static inline levelSetup* oo = nullptr;

    std::vector<Ref<Node>> levelStuff;  // per level number, the objects of that level
    std::vector<int> lvlPlrSpawnPoint;  // per level number, an index into plrSpawnPoints
    std::vector<Ref<Node>> plrSpawnPoints;

    void onCreate() override { oo = this; }
    void onDestroy() override {
        if (oo == this) oo = nullptr;
    }
    void onStart() override;

    // The spawn node for a level number, or null.
    Node* spawnPointFor(int level) const;
};

// lvlLockblocks: a locked-content box of the level. At creation it registers its own object as
// the gameplay controller's locked-content box, so a rewarded advert of the locked-area kind
// removes it even before any box was tapped (a tap on another box takes its place).
class lvlLockblocks : public Component {
public:
    void onCreate() override;
};

// unhideHandler: activates its objects at creation (objects kept hidden while the level is built,
// so that they come into the world together with it).
class unhideHandler : public Component {
public:
    std::vector<Ref<Node>> objects;
    void onCreate() override;
};

}  // namespace rc
