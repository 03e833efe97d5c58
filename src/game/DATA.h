#pragma once
// DATA: the player data. It carries the player's choices from the main menu into a level and back
// (the scene "loadlevel" opens, the level type, level and map, whether the saved game is being
// opened) and the options. Made once, before the menu, on a root node that survives every scene
// load; reached through `oo`. The rotate-control side and the invert option come back from the
// preferences at start; draw distance and physics quality start at high on every start (they are
// stored when changed, but never read back, so a low setting chosen for one session does not
// stick to a machine that could do better). On quitting the app it writes "plrData.dat".
#include <string>

#include "game/save.h"
#include "platform/core/Component.h"

namespace rc {

class Node;

class DATA : public Component, public PlayerOptions {
public:
    static inline DATA* oo = nullptr;

    std::string levelToLoad = "menu";  // the scene "loadlevel" opens
    bool loadSavedGame = false;        // the saved game is being opened
    int optPhisycsQ = 0;               // physics quality: 0 low, 1 high (1 from the start step on)
    int optRotateCtrlSide = 0;         // rotate control: 0 right, 1 left
    int optInvertY = 0;                // vertical look: 0 normal, 1 inverted
    bool newVersion = false;           // the first start after the app's version changed

    // PlayerOptions' fields, with the player data's starting values: the late-morning hour, the
    // clock stopped, clear weather, level type, level and map 0, draw distance 0 until the start step.
    DATA();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onAppQuit() override { save(); }

    // Writes "plrData.dat" (cp 10, xp 0) atomically; false (and logged) when it could not be written.
    bool save();
    // Reads "plrData.dat" and logs its cp; false when absent or unreadable (logged).
    bool load();

    // The player data on a new root that survives scene loads (the existing one if there is one).
    static DATA* create();
};

}  // namespace rc
