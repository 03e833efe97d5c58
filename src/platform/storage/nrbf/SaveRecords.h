#pragma once
// The records of the two save files, "sceneSV.dat" (root SavedData) and "plrData.dat" (PlayerSave),
// as plain structs. Member order is the order in the stream. Positions are world positions in
// metres; rotations are world rotation quaternions (x, y, z, w).
//
// The .NET classes these mirror allow null wherever a member is a reference, and files written by
// other tools may contain nulls, so references are nullable here too: a disengaged optional (or a
// null name) is written as a null record. Defaults are the non-null empty values, which is what the
// game writes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rc::storage {

// A string object of the stream, in UTF-8. Units whose names are one object in the game share one
// pointer; the writer stores the text once and refers to it from the others, as .NET does. Equal
// texts held by different pointers are written as separate strings.
using SharedString = std::shared_ptr<const std::string>;

template <class T>
using RecordArray = std::optional<std::vector<std::optional<T>>>;
using FloatArray = std::optional<std::vector<float>>;
using IntArray = std::optional<std::vector<std::int32_t>>;

inline SharedString makeSharedString(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// One unit of a consist ("save+SavedTU").
struct SavedTU {
    SharedString name;          // container template name
    std::int32_t alg = 1;       // 1: faces the consist's forward direction, -1: reversed
    std::int32_t dest = 0;      // destination agent id, 0 for none
    float load = 0;             // load manager's load, 0 for none
    float posX = 0, posY = 0, posZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0, rotW = 1;
};

// One consist, units front to back ("save+SavedTtrain").
struct SavedTtrain {
    RecordArray<SavedTU> savedT{std::in_place};
};

// One track piece ("save+SavedTP"). The pose arrays are parallel, of length 1 (the piece's own pose)
// or 2 (then entry 1 is the pose of its connection save).
struct SavedTP {
    FloatArray posX{std::in_place}, posY{std::in_place}, posZ{std::in_place};
    FloatArray rotX{std::in_place}, rotY{std::in_place}, rotZ{std::in_place}, rotW{std::in_place};
    float radius = 0;                 // metres
    float distanceBetweenPoints = 0;  // metres
    float pathAngle = 0;              // degrees
    float pathDistance = 0;           // metres
    std::int32_t direction = 0;       // 1 left arc, -1 right arc, 0 straight
    float grade = 0;                  // rise over the piece, metres
};

// One junction ("save+SavedTJ").
struct SavedTJ {
    SharedString name;  // junction template name
    float posX = 0, posY = 0, posZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0, rotW = 1;
    IntArray sbPositions{std::in_place};  // switch box positions, in switch box order
};

// One scenery object ("save+SavedMapObject").
struct SavedMapObject {
    std::int32_t id = 0;  // index into the object placer's template library
    float posX = 0, posY = 0, posZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0, rotW = 1;
};

// The root of the scene save ("save+SavedData").
struct SavedData {
    RecordArray<SavedTtrain> sTrains{std::in_place};
    RecordArray<SavedTP> sTP{std::in_place};
    RecordArray<SavedTJ> sTJ{std::in_place};
    RecordArray<SavedMapObject> sMO{std::in_place};
    std::int32_t unitBudget = 0;  // train builder points
    std::int32_t tel = 0;         // track element limit
    std::int32_t mol = 0;         // scenery object limit
    float optHour = 0;            // hour of day, 0..24
    bool optAdvTime = false;
    std::int32_t optWeather = 0;
    std::int32_t lvlType = 0;
    float plrPosX = 0, plrPosY = 0, plrPosZ = 0;
};

// The player record ("DATA+PlayerSave").
struct PlayerSave {
    std::int32_t cp = 0;
    std::int32_t xp = 0;
};

// Field-by-field equality; names compare by text, not by pointer.
bool operator==(const SavedTU& a, const SavedTU& b);
bool operator==(const SavedTtrain& a, const SavedTtrain& b);
bool operator==(const SavedTP& a, const SavedTP& b);
bool operator==(const SavedTJ& a, const SavedTJ& b);
bool operator==(const SavedMapObject& a, const SavedMapObject& b);
bool operator==(const SavedData& a, const SavedData& b);
bool operator==(const PlayerSave& a, const PlayerSave& b);

}  // namespace rc::storage
