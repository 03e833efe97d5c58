#pragma once
// save: the scene save. It writes the player's layout, the consists on it, the scenery, the three
// build limits and the player's position to "sceneSV.dat" in the data folder, and rebuilds all of
// it from that file in a routine that runs across frames while the loading panel shows its
// progress: the track pieces one by one (each generation waits for the one before), the
// junctions with their switch positions, the links between coinciding ends, the scenery, and then
// every consist after a short pause, braked, each wagon with its load (as mass and springs) and
// each freight car with its destination. The map's own elements are neither saved nor made again.
// One per level scene, reached through `oo`.
//
// A file is read and checked whole before anything of it is applied: a stream that is not a
// scene save changes nothing, hides the loading panel and brings the start panel back with a
// message. The file is written by gathering every record first and replacing the old file in one
// step, so a crash during a save leaves the previous save as it was.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/storage/nrbf/SaveRecords.h"

namespace rc {

class Node;
class Prefab;
class TrackConnector;
class TrackElement;

// The menu's choices a level plays with (the player data's, Part of the start-up): the hour the
// sky starts at, whether its clock runs, the weather, the draw distance and the level.
struct PlayerOptions {
    float optHour = 10.5f;    // hour of day, 0..24
    bool optAdvTime = false;  // the sky's clock runs
    int optWeather = 0;       // 0 clear, 1 overcast, 2 fog, 3 snow
    int optDrawD = 0;         // draw distance: -1 short, 0 normal, 1 far
    int lvlType = 0;          // 0 free play, 1 freight (also a loaded game), 2 route, 10 custom
    int lvl = 0;
    int lvlMap = 0;
};

class save : public Component {
public:
    static inline save* oo = nullptr;
    static constexpr const char* kFileName = "sceneSV.dat";
    static constexpr double kTrainSpawnDelay = 2.0;  // seconds before each saved consist is made
    static constexpr float kPlayerLift = 1.f;        // metres above the reference node

    // ---- set in the scene
    const Prefab* dummyTCPrefab = nullptr;  // bare connector; without one a plain connector is made
    std::vector<const Prefab*> unitLibrary;  // every unit container template a saved consist may name

    // Hand-shake of the load routine: raised before each step that finishes in another routine
    // (a piece's generation, track processing, a consist's spawn), cleared by that step.
    bool waitToLoad = false;

    // The train builder's point budget. Saved and restored here until the train builder holds it.
    int unitBudget = 0;
    // Options that stand in for the player data's (a level built by a test); when unset the player
    // data DATA::oo is used, and a level opened without the menu has neither. These options are
    // what the load applies (the options stored in a file are never read back).
    std::optional<PlayerOptions> playerData;
    // The options in force: `playerData`, else the player data's, else null.
    const PlayerOptions* options() const;
    // The menu asked for the saved game: the load starts by itself on the first frame.
    bool loadSavedGame = false;

    int saveRequests = 0;  // saveScene calls so far
    int loadRequests = 0;  // loadScene calls so far
    bool isLoading() const { return loading_; }
    // Why the last load stopped early ("" after a complete one or before any).
    const std::string& lastLoadFailure() const { return loadFailure_; }

    void onCreate() override { oo = this; }
    void onDestroy() override;
    void onStart() override;

    // The scene save file exists in the data folder.
    bool SaveExists() const;
    // The file exists and reads as a scene save (what the start panel's load button offers).
    bool SaveLoadable(std::string* why = nullptr) const;
    // Writes the file; refused while a unit is derailed (the previous file stays).
    void saveScene();
    // The load routine; the caller starts it on this component.
    Routine loadScene();
    // Starts the load routine on this component (the start panel's button).
    void startLoading();
    void deleteSaveFile();
    void DeleteSaveFile();

    // The first unit template in `unitLibrary` of that name, or null.
    const Prefab* GetUnitByName(const std::string& name) const;
    // The first template in the track editor's `trackElementPrefabs` of that name, or null.
    static const Prefab* GetTEByName(const std::string& name);
    // Applies the player data's hour, clock and weather with its draw distance.
    void setOptions();
    static void applyOptions(const PlayerOptions& o);

    // The records a save would write now (what saveScene serializes).
    storage::SavedData gatherScene() const;

private:
    Routine spawnTrain(std::shared_ptr<const storage::SavedTtrain> ST);
    Routine turnOffLoadingScreen();
    // Ends a load that cannot go on: the panel goes, the start panel comes back with `message`.
    void abandonLoad(const std::string& reason, const std::string& message);
    void setLoadingText(const std::string& text);

    bool loading_ = false;
    std::string loadFailure_;
};

}  // namespace rc
