/*
 * Builds complete SavedData values in memory, with no file access, for tests that write them out
 * and compare the result. Small builders fill one record each from a few numbers, and the scene
 * functions assemble them on top of the scalar fields set by withLimits. The values follow from
 * indexes and constants, so repeated calls give the same content. Which units share one string
 * object and which merely hold equal text is part of that content, as is the difference between a
 * null and an empty list, because both change the bytes written.
 */
#pragma once
// Save contents built on the game's side, for the interop tests and the save benchmark.
#include <limits>
#include <string>

#include "platform/storage/nrbf/SaveRecords.h"

namespace rc::storage::samples {

// Passing the same SharedString to several units makes them share one string object; a fresh
// makeSharedString per call gives each its own. With x = 10 and alg = 1, posX is 10, posZ about
// -1.43 and dest 3.
inline SavedTU unit(SharedString name, std::int32_t alg, float x, float load) {
    SavedTU u;
    u.name = std::move(name);
    u.alg = alg;
    u.dest = alg > 0 ? 3 : 0;
    u.load = load;
    u.posX = x;
    u.posY = 0.25f;
    u.posZ = -x / 7;
    // Equal y and w parts of about sin 45° make a unit quaternion for a quarter turn about the y
    // axis.
    u.rotY = 0.70710677f;
    u.rotW = 0.70710677f;
    return u;
}

// An empty optional in `units` stands for a null entry in the array, not for a unit with default
// values.
inline SavedTtrain train(std::vector<std::optional<SavedTU>> units) {
    SavedTtrain t;
    t.savedT = std::move(units);
    return t;
}

// Piece i: straight or arc by i, joined at its far end (two poses) when `joined`.
inline SavedTP piece(int i, bool joined) {
    // For example, piece(1, true) gets posX {30, 59.5}, radius 201, pathAngle 45 / 2 = 22.5,
    // pathDistance 31, direction 0 and grade -3 * 0.125 = -0.375.
    SavedTP p;
    const float x = static_cast<float>(i) * 30, z = static_cast<float>(i) * 0.1f;
    // Used for all seven pose arrays, so they keep the same length: two entries when joined,
    // otherwise just the first.
    const auto poses = [joined](float first, float second) {
        return joined ? std::vector<float>{first, second} : std::vector<float>{first};
    };
    p.posX = poses(x, x + 29.5f);
    p.posY = poses(0, 0.25f);
    p.posZ = poses(z, z + 1);
    p.rotX = poses(0, 0);
    p.rotY = poses(0.1f * static_cast<float>(i % 7), -0.5f);
    p.rotZ = poses(0, 0);
    p.rotW = poses(1, 0.8660254f);
    p.radius = i % 3 == 0 ? 0.f : 200.f + static_cast<float>(i % 100);
    p.distanceBetweenPoints = 0.5f;
    p.pathAngle = i % 3 == 0 ? 0.f : 45.f / static_cast<float>(1 + i % 5);
    p.pathDistance = 30.f + static_cast<float>(i % 170);
    p.direction = i % 3 - 1;
    p.grade = static_cast<float>(i % 9 - 4) * 0.125f;
    return p;
}

inline SavedTJ junction(std::string name, float x, std::vector<std::int32_t> boxes) {
    SavedTJ j;
    j.name = makeSharedString(std::move(name));
    j.posX = x;
    j.posZ = 3;
    j.rotY = 1;
    j.rotW = 0;
    j.sbPositions = std::move(boxes);
    return j;
}

inline SavedMapObject scenery(std::int32_t id, float x) {
    SavedMapObject m;
    m.id = id;
    m.posX = x;
    m.posY = 2;
    m.posZ = x / 2;
    m.rotY = 0.70710677f;
    m.rotW = 0.70710677f;
    return m;
}

// Sets scalar fields only and leaves the lists of `d` as they came in.
inline SavedData withLimits(SavedData d) {
    d.unitBudget = 60;
    d.tel = 30;
    d.mol = 30;
    d.optHour = 9.5f;
    d.optAdvTime = true;
    d.optWeather = 3;
    d.lvlType = 1;
    d.plrPosX = -3.5f;
    d.plrPosY = 1.25f;
    d.plrPosZ = 88;
    return d;
}

// Two consists; "Boxcar" is one string object in three units, "Hopper" two separate equal strings.
inline SavedData typicalScene() {
    SavedData d = withLimits({});
    // Copies of this pointer go into both trains, so the writer meets one object three times.
    const SharedString boxcar = makeSharedString("Boxcar");
    d.sTrains = {{train({unit(makeSharedString("GP38"), 1, 10, 0), unit(boxcar, -1, 6, 0.75f),
                         unit(makeSharedString("Hopper"), 1, 2, 1)})},
                 {train({unit(boxcar, 1, -20, 0), unit(makeSharedString("Hopper"), 1, -24, 0.5f), unit(boxcar, 1, -28, 0)})}};
    d.sTP = {{piece(0, false)}, {piece(1, true)}, {piece(2, false)}};
    d.sTJ = {{junction("Junction_1", 20, {0, 1})}};
    d.sMO = {{scenery(17, 5)}, {scenery(42, -12.5f)}};
    return d;
}

// Null references wherever the classes allow them, with null runs of every encoding.
inline SavedData nullScene() {
    SavedData d = withLimits({});
    // Starts as 400 nulls. Filling 0, 2, 6 and 399 leaves runs of 1, 3 and 392 nulls: a single
    // null record, a count that fits one byte, and one above 255 that needs the wider form.
    std::vector<std::optional<SavedTU>> units(400);
    units[0] = unit(makeSharedString("Boxcar"), 1, 0, 0);
    units[2] = unit(nullptr, -1, 1, 1);
    units[6] = unit(makeSharedString("Boxcar"), 1, 2, 0);
    units[399] = unit(nullptr, 1, 3, 0);
    // A train whose unit array is null, as opposed to train({}) below, whose array exists and is
    // empty.
    SavedTtrain noUnits;
    noUnits.savedT.reset();
    d.sTrains = {{train(std::move(units))}, std::nullopt, {noUnits}, {train({})}};
    SavedTP partial = piece(4, false);
    // One null and one empty array side by side in the same piece.
    partial.posX.reset();
    partial.rotW = std::vector<float>{};
    d.sTP = {std::nullopt, {partial}};
    SavedTJ bare = junction("", 1, {});
    bare.name = nullptr;
    bare.sbPositions.reset();
    d.sTJ = {{bare}};
    d.sMO.reset();
    return d;
}

// The large layout of the benchmark: 400 pieces, 200 scenery objects and 60 units in five consists,
// each template name one string object.
inline SavedData largeScene() {
    SavedData d = withLimits({});
    const SharedString names[] = {makeSharedString("GP38"), makeSharedString("Boxcar"), makeSharedString("Hopper"),
                                  makeSharedString("Coach"), makeSharedString("Flatcar")};
    // Creates the list itself, which push_back below needs to exist.
    d.sTrains.emplace();
    for (int t = 0; t < 5; ++t) {
        std::vector<std::optional<SavedTU>> units;
        // Unit 0 is names[0]; the others cycle through the remaining four, starting one further on
        // in each train: t = 1, i = 2 gives names[1 + 3], "Flatcar". Units 3, 7 and 11 get alg -1.
        for (int i = 0; i < 12; ++i)
            units.push_back(unit(i == 0 ? names[0] : names[1 + (t + i) % 4], i % 4 == 3 ? -1 : 1,
                                 static_cast<float>(t) * 100 + static_cast<float>(i) * 15.5f,
                                 static_cast<float>(i) * 0.05f));
        d.sTrains->push_back(train(std::move(units)));
    }
    // Every fourth piece, from 1 on, is joined: 100 of the 400.
    for (int i = 0; i < 400; ++i) d.sTP->push_back(piece(i, i % 4 == 1));
    d.sTJ = {{junction("Junction_L", 5, {1})}, {junction("Junction_R", 9, {0, 1, 0})}};
    for (int i = 0; i < 200; ++i) d.sMO->push_back(scenery(i % 23, static_cast<float>(i) * 3.75f - 300));
    return d;
}

// Names beyond ASCII (two-, three- and four-byte UTF-8, control characters, quotes), one long
// enough for a three-byte length prefix; and the float and int values at the edges of their types.
inline SavedData edgeScene() {
    SavedData d = withLimits({});
    std::string mixed;
    // One pass adds 45 bytes, so the loop stops after 14 passes at 630 bytes, a length that takes
    // two prefix bytes.
    while (mixed.size() < 600)
        mixed += "G\xc3\xbcterwagen \xc3\x89t\xc3\xa9 \xe8\xb2\xa8\xe7\x89\xa9\xe5\x88\x97\xe8\xbb\x8a \xf0\x9f\x9a\x82 "
                 "\"q\" \\ \t\x01 ";
    std::string iron;
    // 6000 characters of three bytes make 18000 bytes. The prefix holds seven bits per byte, so
    // lengths from 16384 on need a third.
    for (int i = 0; i < 6000; ++i) iron += "\xe9\x89\x84";
    using F = std::numeric_limits<float>;
    // Negative zero equals zero in a comparison, so only its sign bit in the bytes or the printed
    // text shows whether it survived.
    SavedTU extremes = unit(makeSharedString(mixed), std::numeric_limits<std::int32_t>::min(), -0.f, F::denorm_min());
    extremes.dest = std::numeric_limits<std::int32_t>::max();
    extremes.posY = F::max();
    extremes.posZ = -F::max();
    extremes.rotX = F::min();
    extremes.rotY = 1.f / 3;
    // Floats are 2 apart from 16777216 on, so this is the next one after it; 0.99999994 below is
    // the last one before 1.
    extremes.rotZ = 16777218.f;
    extremes.rotW = 0.99999994f;
    d.sTrains = {{train({extremes, unit(makeSharedString(iron), -1, 1e-7f, 123456.79f),
                         unit(makeSharedString(""), 1, -1e10f, 0.1f)})}};
    SavedTP odd = piece(7, true);
    // The second value is the float just below the largest one, so printing it with too few digits
    // would blur the two.
    odd.posX = std::vector<float>{-0.f, 3.4028233e38f};
    odd.grade = -F::denorm_min();
    d.sTP = {{odd}};
    d.sTJ = {{junction("\xe5\x88\x86\xe5\xb2\x90 \xc3\xa9", 0,
                       {std::numeric_limits<std::int32_t>::min(), -1, 0, std::numeric_limits<std::int32_t>::max()})}};
    d.optHour = -0.f;
    d.plrPosX = F::denorm_min() * 5;
    return d;
}

}  // namespace rc::storage::samples
