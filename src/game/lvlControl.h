#pragma once
// lvlControl: the level's freight-mission bookkeeping: cars still to deliver, cars given a
// destination, and the materials that colour the destination indicators. Yard volumes and
// destination markers update it.
//
// In a freight mission (level type 1) it checks, 10 s after the start and then every 6 s, whether
// every car given a destination stands in its yard; the finish shows its panel, pauses the audio,
// deletes the save file and stops the game's time. A level where no car was given a destination
// (a saved free-play layout, which opens as a freight mission) never finishes. A custom mission (level type 10) shows a button
// that opens the statistics panel instead.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace rc {

class Node;
class Text;

class lvlControl : public Component {
public:
    static inline lvlControl* oo = nullptr;
    static constexpr int kFreightMission = 1;
    static constexpr int kCustomMission = 10;
    static constexpr double kFirstCheck = 10.0;   // seconds after the start
    static constexpr double kCheckPeriod = 6.0;   // seconds

    // Cars still to deliver, counted negative: -1 for each car given a destination, +1 for each
    // such car standing in its yard. 0 means every car is delivered.
    int yardLoads = 0;
    int spawnedCars = 0;                // cars given a destination
    std::vector<MaterialPtr> yardInd;   // indicator material per destination id
    std::vector<Vec4> yardIndUI;        // the same colour per destination, for the panels
    Ref<Node> pnlFinish;
    Ref<Node> btnCustomMission;
    Ref<Node> pnlCustomMission;
    Ref<Node> btnCompleteCustomMission;
    Ref<Text> txtStats;

    // Set when the freight mission's finish check has ended the level.
    bool finished = false;

    void onCreate() override { oo = this; }
    void onStart() override;
    // A finished level gives the audio and the clock back when it goes (to the menu or a restart).
    void onDestroy() override;

    void checkLoad();
    // Bound to btnCustomMission: fills txtStats and shows the statistics panel.
    void openCustomMissionPanel();

private:
    TimerId timer_{};
    bool timerRunning_ = false;
};

}  // namespace rc
