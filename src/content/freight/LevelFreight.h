#pragma once
// Freight in the first level, along the map's line (x = -300), south to north:
//
//   z -1480  the mission consist (freight and custom missions): a switcher, a hopper, a box car
//   z -1360  the coal mine, its loader over the main line ("mine")
//   z  -880  yard 1, 80 m ("yard1")
//   z  -760  the power station, its unloader between the rails ("power")
//   z  -640  yard 2, 80 m ("yard2")
//
// all between the start station and the route level's first block, or between its hold and
// passing blocks; the devices have no solid parts near the lines. The named places ("mine",
// "power", "station1", "station2", "yard1", "yard2") come from the level data's "places" and
// become nodes "place_NAME" that `driveToPlace NAME` runs the driven consist to.
//
// The level's mission set-ups, named by the level data's "levelStuff":
//   "freightMission"  coal to the power station: hopper and box car both for yard 2
//   "customMission"   the same consist, the box car for yard 1, the hopper for yard 2; the
//                     player ends it from the statistics panel
// The set-up spawns the consist at the level's first frame and gives each freight car its
// destination through its marker's setUp (a loaded game brings its own cars and destinations).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace rc {
class trainSpawner;
}

namespace rc::content {

namespace levelfreight {
inline constexpr float kLineX = -300.f;
inline constexpr float kMissionZ = -1480.f;  // centre of the mission consist's first unit
inline constexpr float kMineZ = -1360.f;
inline constexpr float kYard1Z = -880.f;
inline constexpr float kPowerZ = -760.f;
inline constexpr float kYard2Z = -640.f;
inline constexpr float kYardLength = 80.f;
inline constexpr int kYard1 = 1;  // yardID of yard 1 (0 is "no destination")
inline constexpr int kYard2 = 2;
}  // namespace levelfreight

// Spawns its consist at the level's first frame and gives the units their destinations
// (`destinations[i]` for unit i; 0 leaves a unit without one).
class freightMissionSetUp : public Component {
public:
    Ref<trainSpawner> spawner;
    std::vector<int> destinations;
    void onStart() override;
    // A mission starts with its consist: the free-play start panel (new layout, load) is closed at
    // the first frame, as the level shows it.
    void onFrame() override;

private:
    bool startPanelClosed_ = false;
};

// The mine, the power station, the yards, the places and the mission panels, into the current
// scene after the level and its main line.
void addLevelFreight();
// The mission set-ups above; false for a name that is not one of them.
bool buildFreightLevelStuff(const std::string& content);

}  // namespace rc::content
