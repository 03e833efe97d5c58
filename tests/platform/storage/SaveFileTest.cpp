// Writing and reading the save records: .NET's layout and numbering on the way out, any valid
// numbering, order and sharing on the way in.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "StorageTestSupport.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace rc::storage {
namespace {

using namespace test;

SavedTU unit(SharedString name, float x) {
    SavedTU u;
    u.name = std::move(name);
    u.posX = x;
    return u;
}

SavedTtrain train(std::vector<std::optional<SavedTU>> units) {
    SavedTtrain t;
    t.savedT = std::move(units);
    return t;
}

// Two consists; "Diesel" is one string object used by three units, two of them one after another.
SavedData sharedNameScene() {
    const SharedString diesel = makeSharedString("Diesel");
    SavedData d;
    d.sTrains = {{train({unit(diesel, 1), unit(diesel, 2)})},
                 {train({unit(makeSharedString("Boxcar"), 3), unit(diesel, 4), unit(makeSharedString("Tank"), 5)})}};
    SavedTP piece;
    piece.posX = std::vector<float>{20, 35.35534f};
    piece.posY = std::vector<float>{0, 0};
    piece.posZ = std::vector<float>{0, 14.64466f};
    piece.rotX = std::vector<float>{0, 0};
    piece.rotY = std::vector<float>{0, 0.3826834f};
    piece.rotZ = std::vector<float>{0, 0};
    piece.rotW = std::vector<float>{1, 0.9238795f};
    d.sTP = {{piece}};
    SavedTJ junction;
    junction.name = makeSharedString("Junction_1");
    junction.sbPositions = std::vector<std::int32_t>{0, 1};
    d.sTJ = {{junction}};
    d.sMO = {{SavedMapObject{}}};
    return d;
}

// The objects of a stream in stream order: "id Class", "id Class[n]", "id float[n]", "id \"text\"".
std::vector<std::string> objectsInOrder(const std::vector<std::uint8_t>& bytes, nrbf::ObjectGraph& graph) {
    nrbf::ReadError error;
    EXPECT_TRUE(nrbf::parseStream(bytes, nrbf::saveSchema(), graph, error)) << error.message();
    std::vector<std::string> out;
    for (const nrbf::Object& o : graph.objects) {
        std::string text = std::to_string(o.id) + " ";
        const std::string cls(nrbf::saveSchema().classes[o.classIndex].name);
        switch (o.kind) {
            case nrbf::ObjectKind::Record: text += cls; break;
            case nrbf::ObjectKind::RecordArray: text += cls + "[" + std::to_string(o.count) + "]"; break;
            case nrbf::ObjectKind::PrimitiveArray:
                text += (o.primitive == nrbf::PrimitiveType::Single ? "float[" : "int[") + std::to_string(o.count) + "]";
                break;
            case nrbf::ObjectKind::String:
                text += '"';
                text.append(reinterpret_cast<const char*>(bytes.data() + o.first), o.count);
                text += '"';
                break;
        }
        out.push_back(text);
    }
    return out;
}

TEST(SaveWriter, NumbersObjectsInFirstReferenceOrderWithDotNetsGapsForSharedStrings) {
    const std::vector<std::uint8_t> bytes = writeSceneSave(sharedNameScene());
    nrbf::ObjectGraph graph;
    const std::vector<std::string> expected = {
        "1 save+SavedData", "3 save+SavedTtrain[2]", "4 save+SavedTP[1]", "5 save+SavedTJ[1]",
        "6 save+SavedMapObject[1]", "7 save+SavedTtrain", "8 save+SavedTtrain", "9 save+SavedTP", "10 save+SavedTJ",
        "21 \"Junction_1\"", "11 save+SavedMapObject", "12 save+SavedTU[2]", "13 save+SavedTU[3]", "14 float[2]",
        "15 float[2]", "16 float[2]", "17 float[2]", "18 float[2]", "19 float[2]", "20 float[2]", "22 int[2]",
        "23 save+SavedTU", "28 \"Diesel\"", "24 save+SavedTU", "25 save+SavedTU", "29 \"Boxcar\"", "26 save+SavedTU",
        // The reference to "Diesel" in unit 26 used up id 30: BinaryFormatter counts every lookup of an
        // object that was not the last one looked up.
        "27 save+SavedTU", "31 \"Tank\""};
    EXPECT_EQ(objectsInOrder(bytes, graph), expected);

    // Header root 1, then the library record with id 2 and the full name.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 22),
              (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 12, 2, 0, 0, 0}));
    // The first record of a class carries its metadata; later ones are class-with-id records.
    const auto recordType = [&](std::int32_t id) { return bytes[graph.find(id)->offset]; };
    EXPECT_EQ(recordType(7), 5);
    EXPECT_EQ(recordType(8), 1);
    EXPECT_EQ(recordType(23), 5);
    EXPECT_EQ(recordType(24), 1);
    // Unit 24's name follows unit 23's at once and unit 26's does not; both refer to string 28.
    EXPECT_EQ(graph.members[graph.find(24)->first].ref.id, 28);
    EXPECT_EQ(graph.members[graph.find(26)->first].ref.id, 28);
    EXPECT_EQ(bytes.back(), 11);  // message end
}

TEST(SaveWriter, PlayerRecordIsTheExactStreamBinaryFormatterWrites) {
    const std::vector<std::uint8_t> expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0c,
        0x02, 0x00, 0x00, 0x00, 0x3f, 'R',  'a',  'i',  'l',  'C',  'o',  'r',  'e',  ',',  ' ',  'V',  'e',  'r',
        's',  'i',  'o',  'n',  '=',  '0',  '.',  '0',  '.',  '0',  '.',  '0',  ',',  ' ',  'C',  'u',  'l',  't',
        'u',  'r',  'e',  '=',  'n',  'e',  'u',  't',  'r',  'a',  'l',  ',',  ' ',  'P',  'u',  'b',  'l',  'i',
        'c',  'K',  'e',  'y',  'T',  'o',  'k',  'e',  'n',  '=',  'n',  'u',  'l',  'l',  0x05, 0x01, 0x00, 0x00,
        0x00, 0x0f, 'D',  'A',  'T',  'A',  '+',  'P',  'l',  'a',  'y',  'e',  'r',  'S',  'a',  'v',  'e',  0x02,
        0x00, 0x00, 0x00, 0x02, 'c',  'p',  0x02, 'x',  'p',  0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x0a,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b};
    EXPECT_EQ(writePlayerSave({10, 0}), expected);
    const ReadResult<PlayerSave> back = readPlayerSave(expected);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(*back.value, (PlayerSave{10, 0}));
}

TEST(SaveWriter, WritesNullElementsAsDotNetsNullRecords) {
    SavedTtrain sparse;
    sparse.savedT = std::vector<std::optional<SavedTU>>(306);
    (*sparse.savedT)[1] = unit(nullptr, 1);
    (*sparse.savedT)[5] = unit(nullptr, 2);
    SavedData d;
    d.sTrains = {{sparse}};
    const std::vector<std::uint8_t> bytes = writeSceneSave(d);
    nrbf::ObjectGraph graph;
    objectsInOrder(bytes, graph);
    // Root 1, library 2, arrays 3 to 6, the consist 7, its units array 8, the units 9 and 10.
    const nrbf::Object* units = graph.find(8);
    ASSERT_NE(units, nullptr);
    const auto elements = static_cast<std::ptrdiff_t>(units->offset + 32);  // past the array's header
    // One null, a reference, a run of 3 (ObjectNullMultiple256), a reference, a run of 300 (ObjectNullMultiple).
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + elements, bytes.begin() + elements + 19),
              (std::vector<std::uint8_t>{10, 9, 9, 0, 0, 0, 13, 3, 9, 10, 0, 0, 0, 14, 0x2c, 1, 0, 0, 5}));
}

// Every kind of value the records hold, nulls wherever the classes allow them, and shared names.
SavedData everything() {
    SavedData d = sharedNameScene();
    SavedTU odd = unit(makeSharedString("G\xc3\xbcterwagen \xe8\xb2\xa8\xe7\x89\xa9 \xf0\x9f\x9a\x82 \"q\"\\"), -0.f);
    odd.alg = std::numeric_limits<std::int32_t>::min();
    odd.dest = std::numeric_limits<std::int32_t>::max();
    odd.load = std::numeric_limits<float>::denorm_min();
    odd.posY = std::numeric_limits<float>::max();
    odd.rotX = std::bit_cast<float>(0x7fc01234u);  // a NaN payload survives
    odd.rotY = -std::numeric_limits<float>::infinity();
    std::vector<std::optional<SavedTU>> units(260);
    units[0] = odd;
    units[2] = unit(nullptr, 7);
    units[259] = unit(makeSharedString(std::string(20000, 'x')), 8);
    d.sTrains->push_back(train(units));
    d.sTrains->push_back(std::nullopt);
    SavedTtrain noUnits;
    noUnits.savedT.reset();
    d.sTrains->push_back(noUnits);
    d.sTrains->push_back(train({}));
    SavedTP partial;
    partial.posX.reset();
    partial.rotW = std::vector<float>{};
    partial.direction = -1;
    partial.grade = 0.02f;
    d.sTP->push_back(partial);
    d.sTP->push_back(std::nullopt);
    SavedTJ bare;
    bare.sbPositions.reset();
    d.sTJ->push_back(bare);
    d.sMO.reset();
    d.unitBudget = -5;
    d.optAdvTime = true;
    d.plrPosZ = -7.25f;
    return d;
}

TEST(SaveReader, ReadsBackEverythingTheWriterWritesAndKeepsSharedNamesShared) {
    const SavedData original = everything();
    const std::vector<std::uint8_t> bytes = writeSceneSave(original);
    const ReadResult<SavedData> back = readSceneSave(bytes);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(*back.value, original);
    EXPECT_EQ(writeSceneSave(*back.value), bytes);

    const auto& trains = *back.value->sTrains;
    const SharedString& a = (*trains[0]->savedT)[0]->name;
    EXPECT_EQ(a, (*trains[0]->savedT)[1]->name);
    EXPECT_EQ(a, (*trains[1]->savedT)[1]->name);
    EXPECT_NE(a, (*trains[1]->savedT)[0]->name);
}

// Streams of other writers: other ids, other orders, objects written in place, shared arrays.

TEST(SaveReader, ResolvesReferencesForwardAndBackwardWhateverTheIds) {
    Stream s;
    s.w.header(500);
    s.w.library(-9, "RailCore, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null");
    s.w.classWithMembersAndTypes(40, layout(nrbf::kSavedTU), -9);  // a unit before anything refers to it
    s.w.objectString(41, "Loco");
    unitPrimitives(s, 1);
    s.w.binaryArrayOfClass(30, 2, "save+SavedTU", -9);  // backward to 40, forward to 2147483647
    s.w.memberReference(40);
    s.w.memberReference(2147483647);
    s.w.classWithMembersAndTypes(-20, layout(nrbf::kSavedTtrain), -9);
    s.w.memberReference(30);
    s.w.binaryArrayOfClass(10, 1, "save+SavedTtrain", -9);
    s.w.memberReference(-20);
    s.w.classWithMembersAndTypes(500, layout(nrbf::kSavedData), -9);
    for (const std::int32_t id : {10, 60, 0, 0}) ref(s, id);
    dataPrimitives(s);
    s.w.classWithId(2147483647, 40);
    s.w.memberReference(41);  // the same string object as unit 40's name
    unitPrimitives(s, 2);
    s.w.binaryArrayOfClass(60, 0, "save+SavedTP", -9);
    s.w.messageEnd();

    const ReadResult<SavedData> read = readSceneSave(s.bytes);
    ASSERT_TRUE(read) << read.error;
    const auto& units = *(*read.value->sTrains)[0]->savedT;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(*units[0]->name, "Loco");
    EXPECT_EQ(units[0]->name, units[1]->name);
    EXPECT_EQ(units[0]->posX, 1);
    EXPECT_EQ(units[1]->posX, 2);
    EXPECT_EQ(read.value->sTP->size(), 0u);
    EXPECT_FALSE(read.value->sTJ);
    EXPECT_EQ(read.value->mol, 31);
    EXPECT_EQ(read.value->plrPosZ, 3);
}

TEST(SaveReader, AcceptsObjectsWrittenInPlaceAndSharedArraysAndRecords) {
    Stream s;
    s.w.header(1);
    s.w.objectString(7, "Switcher");  // before the library record, referred to from the end
    s.w.library(kLibrary, nrbf::saveSchema().libraryFullName);
    s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedData), kLibrary);
    // sTrains in place, after a second library record that it uses; its first consist is in place
    // too, and the same consist follows by reference.
    s.w.library(3, "RailCore, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    s.w.binaryArrayOfClass(3, 2, "save+SavedTtrain", 3);
    s.w.classWithMembersAndTypes(4, layout(nrbf::kSavedTtrain), 3);
    s.w.binaryArrayOfClass(5, 1, "save+SavedTU", kLibrary);
    s.w.classWithMembersAndTypes(6, layout(nrbf::kSavedTU), kLibrary);
    s.w.memberReference(7);
    unitPrimitives(s, 9);
    s.w.memberReference(4);
    ref(s, 8);  // sTP
    s.w.objectNull();
    s.w.objectNull();
    dataPrimitives(s);
    s.w.binaryArrayOfClass(8, 1, "save+SavedTP", kLibrary);
    s.w.classWithMembersAndTypes(9, layout(nrbf::kSavedTP), kLibrary);
    for (int i = 0; i < 7; ++i) ref(s, i < 6 ? 10 : 11);  // six pose arrays are one array
    for (const float v : {200.f, 0.5f, 45.f, 39.26991f}) s.w.single(v);
    s.w.int32(-1);
    s.w.single(0.5f);
    const float pose[] = {4, 5};
    s.w.arrayOfSingle(10, pose);
    const float one[] = {1};
    s.w.arrayOfSingle(11, one);
    s.w.messageEnd();

    const ReadResult<SavedData> read = readSceneSave(s.bytes);
    ASSERT_TRUE(read) << read.error;
    const auto& trains = *read.value->sTrains;
    ASSERT_EQ(trains.size(), 2u);
    EXPECT_EQ(trains[0], trains[1]);
    EXPECT_EQ(*(*trains[1]->savedT)[0]->name, "Switcher");
    const SavedTP& piece = *(*read.value->sTP)[0];
    EXPECT_EQ(*piece.posX, (std::vector<float>{4, 5}));
    EXPECT_EQ(*piece.rotZ, (std::vector<float>{4, 5}));
    EXPECT_EQ(*piece.rotW, (std::vector<float>{1}));
    EXPECT_EQ(piece.direction, -1);
}

}  // namespace
}  // namespace rc::storage
