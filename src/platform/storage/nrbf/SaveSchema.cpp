/*
 * Describes the save records as compile-time tables: for each class, its stream name and its
 * members in stream order. The small helpers build the rows, the per-class arrays hold them, and
 * classes gathers the arrays into the one schema that saveSchema() hands out. The save writer
 * looks a class up here by its SaveClass value and declares it from its table, then writes the
 * values from code of its own. A table and the matching writeObject must therefore change
 * together, or values land under the wrong member names.
 */
#include "platform/storage/nrbf/SaveSchema.h"

namespace rc::storage::nrbf {
namespace {

constexpr MemberLayout i32(std::string_view name) { return {name, BinaryType::Primitive, PrimitiveType::Int32}; }
constexpr MemberLayout f32(std::string_view name) { return {name, BinaryType::Primitive, PrimitiveType::Single}; }
constexpr MemberLayout boolean(std::string_view name) { return {name, BinaryType::Primitive, PrimitiveType::Boolean}; }
constexpr MemberLayout text(std::string_view name) { return {name, BinaryType::String}; }
constexpr MemberLayout f32Array(std::string_view name) {
    return {name, BinaryType::PrimitiveArray, PrimitiveType::Single};
}
constexpr MemberLayout i32Array(std::string_view name) {
    return {name, BinaryType::PrimitiveArray, PrimitiveType::Int32};
}
// An array of records is declared as a class member whose type name is the array's, brackets
// included; the element class has its own table.
constexpr MemberLayout records(std::string_view name, std::string_view arrayType) {
    return {name, BinaryType::Class, PrimitiveType::None, arrayType};
}

constexpr MemberLayout savedData[] = {
    records("sTrains", "save+SavedTtrain[]"),
    records("sTP", "save+SavedTP[]"),
    records("sTJ", "save+SavedTJ[]"),
    records("sMO", "save+SavedMapObject[]"),
    i32("unitBudget"),
    i32("tel"),
    i32("mol"),
    f32("optHour"),
    boolean("optAdvTime"),
    i32("optWeather"),
    i32("lvlType"),
    f32("plrPosX"),
    f32("plrPosY"),
    f32("plrPosZ"),
};
constexpr MemberLayout savedTtrain[] = {records("savedT", "save+SavedTU[]")};
// The writer emits the seven floats from posX to rotW in one run, so they must stay together in
// this order.
constexpr MemberLayout savedTU[] = {
    text("name"), i32("alg"),  i32("dest"), f32("load"), f32("posX"), f32("posY"),
    f32("posZ"),  f32("rotX"), f32("rotY"), f32("rotZ"), f32("rotW"),
};
constexpr MemberLayout savedTP[] = {
    f32Array("posX"), f32Array("posY"), f32Array("posZ"), f32Array("rotX"),      f32Array("rotY"),
    f32Array("rotZ"), f32Array("rotW"), f32("radius"),    f32("distanceBetweenPoints"), f32("pathAngle"),
    f32("pathDistance"), i32("direction"), f32("grade"),
};
constexpr MemberLayout savedTJ[] = {
    text("name"), f32("posX"), f32("posY"), f32("posZ"), f32("rotX"),
    f32("rotY"),  f32("rotZ"), f32("rotW"), i32Array("sbPositions"),
};
constexpr MemberLayout savedMapObject[] = {
    i32("id"), f32("posX"), f32("posY"), f32("posZ"), f32("rotX"), f32("rotY"), f32("rotZ"), f32("rotW"),
};
constexpr MemberLayout playerSave[] = {i32("cp"), i32("xp")};

// In SaveClass order.
constexpr ClassLayout classes[] = {
    {"save+SavedData", savedData},
    {"save+SavedTtrain", savedTtrain},
    {"save+SavedTU", savedTU},
    {"save+SavedTP", savedTP},
    {"save+SavedTJ", savedTJ},
    {"save+SavedMapObject", savedMapObject},
    {"DATA+PlayerSave", playerSave},
};
// Catches a missing or surplus row, but not two swapped rows, which would give records another
// class's layout.
static_assert(std::size(classes) == kSaveClassCount);

constexpr Schema schema{"RailCore", "RailCore, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", classes};

}  // namespace

const Schema& saveSchema() { return schema; }

}  // namespace rc::storage::nrbf
