/*
 * Defines equality for the save records, from the single float up to the whole scene. The
 * comparisons nest: SavedData compares its optional vectors, which call the operators of their
 * elements. Floats go through the same() helpers instead of ==, so a NaN equals itself and 0
 * differs from -0.
 */
#include "platform/storage/nrbf/SaveRecords.h"

#include <bit>

namespace rc::storage {
namespace {

// Floats compare by bits: a record read back must keep negative zero and every NaN payload.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Two nulls are equal through the pointer test; a null and an empty string differ.
bool same(const SharedString& a, const SharedString& b) { return a == b || (a && b && *a == *b); }

bool same(const FloatArray& a, const FloatArray& b) {
    // A null array equals only another null, not an empty one.
    if (!a || !b) return !a && !b;
    if (a->size() != b->size()) return false;
    for (std::size_t i = 0; i < a->size(); ++i)
        if (!same((*a)[i], (*b)[i])) return false;
    return true;
}

// Serves scalar and array poses alike, as the member type selects the same() overload. Those
// overloads must be declared above this template to be found.
bool samePose(const auto& a, const auto& b) {
    return same(a.posX, b.posX) && same(a.posY, b.posY) && same(a.posZ, b.posZ) && same(a.rotX, b.rotX) &&
           same(a.rotY, b.rotY) && same(a.rotZ, b.rotZ) && same(a.rotW, b.rotW);
}

}  // namespace

bool operator==(const SavedTU& a, const SavedTU& b) {
    return same(a.name, b.name) && a.alg == b.alg && a.dest == b.dest && same(a.load, b.load) && samePose(a, b);
}

bool operator==(const SavedTtrain& a, const SavedTtrain& b) { return a.savedT == b.savedT; }

bool operator==(const SavedTP& a, const SavedTP& b) {
    return samePose(a, b) && same(a.radius, b.radius) && same(a.distanceBetweenPoints, b.distanceBetweenPoints) &&
           same(a.pathAngle, b.pathAngle) && same(a.pathDistance, b.pathDistance) && a.direction == b.direction &&
           same(a.grade, b.grade);
}

bool operator==(const SavedTJ& a, const SavedTJ& b) {
    // The integer array can use plain ==, which also compares null state and length.
    return same(a.name, b.name) && samePose(a, b) && a.sbPositions == b.sbPositions;
}

bool operator==(const SavedMapObject& a, const SavedMapObject& b) { return a.id == b.id && samePose(a, b); }

bool operator==(const SavedData& a, const SavedData& b) {
    // A new field must be added here by hand, or differences in it go unnoticed.
    return a.sTrains == b.sTrains && a.sTP == b.sTP && a.sTJ == b.sTJ && a.sMO == b.sMO &&
           a.unitBudget == b.unitBudget && a.tel == b.tel && a.mol == b.mol && same(a.optHour, b.optHour) &&
           a.optAdvTime == b.optAdvTime && a.optWeather == b.optWeather && a.lvlType == b.lvlType &&
           same(a.plrPosX, b.plrPosX) && same(a.plrPosY, b.plrPosY) && same(a.plrPosZ, b.plrPosZ);
}

bool operator==(const PlayerSave& a, const PlayerSave& b) { return a.cp == b.cp && a.xp == b.xp; }

}  // namespace rc::storage
