#pragma once
// The scenes before a level:
//   "boot"       makes the player data and opens "menu"
//   "menu"       the main menu over a slow flight across the valley
//   "loadlevel"  opens the scene a level handed over on leaving (the menu after Quit, the level
//                itself after Restart), else the one the player data names
namespace rc {
class Runtime;
}

namespace rc::content {

void registerMenuScenes(Runtime& runtime);
// The player data's options and level set-up in a level scene (gpOptions and levelSetup on a node
// "lvlSetup"); `spawnPoints` are the level's start points, one per level number.
void addLevelOptions();
// The menu's script actions and probes (menuPage, option, levelType, level; data.*, pref, menu.page).
void registerMenuAutomation();

}  // namespace rc::content
