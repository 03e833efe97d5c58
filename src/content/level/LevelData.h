#pragma once
// A level's placements as data (assets/levels/NAME.json), read when the level is built, so a level
// is edited without recompiling: the map's own track pieces, the scene's train spawners, the
// train-building stations, the locked areas and the road network's file.
//
//   {
//     "mapTrack": [{"name": "siding", "at": [0, 0, -460], "yaw": 0, "length": 200,
//                   "angle": 0, "grade": 0}],
//     "trainSpawners": [{"name": "trainSpawner", "at": [0, 0, -300], "yaw": 0,
//                        "units": ["unit_DieselRoad", ...], "reversed": [false, ...]}],
//     "stations": [{"name": "...", "spawn": [100, 0, -560], "yaw": 0, "maxLength": 120,
//                   "trackBehind": 200, "trackAhead": 140, "units": ["unit_..."]}],
//     "lockedAreas": [{"name": "lvlLockblocks", "centre": [-45, -0.6, -340], "size": [24, 8, 30]}],
//     "roads": "P2_0_roads.json",
//     "levelStuff": [{"levelType": 2, "content": "route"}]
//   }
//
// "levelStuff" names the content a level type adds to the level ("route": the signalled route).
// "places" names points of the level: {"name": "mine", "at": [-300, 0, -1360]}.
// "reversed" and a station's "units" are optional (a station without them offers every unit).
// A file that does not follow this is refused as a whole with one message that names the file,
// the line and the field ("P2_0.json:14: $.stations[0].maxLength: expected a number").
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace rc::content {

struct LevelData {
    struct Place {
        std::string name;
        Vec3 at{0.f};
    };
    struct TrackPiece {
        std::string name;
        Vec3 at{0.f};
        float yaw = 0.f;
        float length = 0.f, angle = 0.f, grade = 0.f;
    };
    struct Spawner {
        std::string name;
        Vec3 at{0.f};
        float yaw = 0.f;
        std::vector<std::string> units;
        std::vector<bool> reversed;
    };
    struct Station {
        std::string name;
        Vec3 spawn{0.f};
        float yaw = 0.f;
        float maxLength = 0.f, trackBehind = 0.f, trackAhead = 0.f;
        std::vector<std::string> units;  // empty: every unit template
    };
    struct LockedArea {
        std::string name;
        Vec3 centre{0.f};
        Vec3 size{1.f};
    };
    struct LevelStuff {
        int levelType = 0;
        std::string content;
    };
    std::vector<TrackPiece> mapTrack;
    std::vector<Spawner> trainSpawners;
    std::vector<Station> stations;
    std::vector<LockedArea> lockedAreas;
    std::vector<LevelStuff> levelStuff;
    std::string roads;  // file name beside the level's, or empty for none
    std::vector<Place> places;
};

// Reads a level file; on failure returns nothing and sets `error`.
std::optional<LevelData> readLevelData(const std::string& path, std::string* error);
// The same from text (`name` stands for the file in messages).
std::optional<LevelData> parseLevelData(const std::string& text, const std::string& name, std::string* error);
// The folder the levels are read from.
std::string levelFolder();

}  // namespace rc::content
