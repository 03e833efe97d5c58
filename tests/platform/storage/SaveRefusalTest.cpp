// Streams the save reader refuses: each with the byte offset and the reason in its message.
#include <gtest/gtest.h>

#include <functional>

#include "StorageTestSupport.h"
#include "platform/storage/nrbf/NrbfReader.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace rc::storage {
namespace {

using namespace test;
using nrbf::BinaryType;
using nrbf::MemberLayout;
using nrbf::PrimitiveType;

// Where the parts of a class record begin.
struct ClassOffsets {
    // Offsets of the class name, of the member count and of the library id that closes the record.
    std::size_t name = 0, count = 0, library = 0;
    // One entry per member in each vector, so a member's index finds its name, its binary type
    // byte and its extra type information.
    std::vector<std::size_t> names, types, infos;
};

// A class-with-members-and-types record written field by field (the layout as the format defines
// it, independent of NrbfWriter), remembering the offsets.
ClassOffsets classRecord(Stream& s, std::int32_t id, const nrbf::ClassLayout& cls, std::int32_t library = kLibrary) {
    ClassOffsets at;
    // Record type 5 is a class with members and types.
    s.w.byte(5);
    s.w.int32(id);
    at.name = s.at();
    s.w.lengthPrefixedString(cls.name);
    at.count = s.at();
    s.w.int32(static_cast<std::int32_t>(cls.members.size()));
    // The format stores all names, then all type bytes, then all extra information, so three loops
    // are needed; one loop per member would interleave them.
    for (const MemberLayout& m : cls.members) {
        at.names.push_back(s.at());
        s.w.lengthPrefixedString(m.name);
    }
    for (const MemberLayout& m : cls.members) {
        at.types.push_back(s.at());
        s.w.byte(static_cast<std::uint8_t>(m.type));
    }
    for (const MemberLayout& m : cls.members) {
        // Recorded even for a member without extra information, such as a string, to keep the
        // indexes aligned. Such an entry equals the offset of whatever comes next.
        at.infos.push_back(s.at());
        if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray)
            s.w.byte(static_cast<std::uint8_t>(m.primitive));
        // A class member carries its type name and a library id, where a primitive or primitive
        // array carries one byte.
        if (m.type == BinaryType::Class) {
            s.w.lengthPrefixedString(m.typeName);
            s.w.int32(library);
        }
    }
    at.library = s.at();
    s.w.int32(library);
    return at;
}

// The SavedData class with member `index` replaced.
std::size_t mutatedData(Stream& s, std::size_t index, MemberLayout member, int part) {
    // The schema's layout is shared by the tests, so the change is made on a copy.
    std::vector<MemberLayout> members(layout(nrbf::kSavedData).members.begin(), layout(nrbf::kSavedData).members.end());
    members[index] = member;
    begin(s, 1);
    // No member values follow, so the reader has to refuse the metadata itself; otherwise it would
    // report the end of the stream instead.
    const ClassOffsets at = classRecord(s, 1, {"save+SavedData", members});
    // `part` selects the offset the message must name: 0 for the member's name, 1 for its binary
    // type, anything else for its extra type information.
    return part == 0 ? at.names[index] : part == 1 ? at.types[index] : at.infos[index];
}

// A root whose only consist holds one unit: root 1 > array 3 > consist 4 > array 5 > unit 6 "Loco".
// `unitsArray` replaces the reference from the consist to its units (default 5); returns the offset
// of that reference.
std::size_t minimalScene(Stream& s, std::int32_t unitsArray = 5) {
    begin(s, 1);
    dataRecord(s, 1, 3);
    s.w.binaryArrayOfClass(3, 1, "save+SavedTtrain", kLibrary);
    s.w.memberReference(4);
    s.w.classWithMembersAndTypes(4, layout(nrbf::kSavedTtrain), kLibrary);
    // Taken before the reference is written, so it points at the record's type byte.
    const std::size_t unitsReference = s.at();
    s.w.memberReference(unitsArray);
    s.w.binaryArrayOfClass(5, 1, "save+SavedTU", kLibrary);
    s.w.memberReference(6);
    s.w.classWithMembersAndTypes(6, layout(nrbf::kSavedTU), kLibrary);
    s.w.objectString(7, "Loco");
    unitPrimitives(s);
    // The stream is left without a message end, so a caller can append a bad record or close it.
    return unitsReference;
}

// One bad stream and the refusal expected for it. `build` fills an empty stream and returns the
// expected offset, `reason` is a part of the message after that offset, and `player` selects
// readPlayerSave instead of readSceneSave.
struct Refusal {
    const char* what;
    std::function<std::size_t(Stream&)> build;  // returns the offset the message must name
    const char* reason;
    bool player = false;
};

const Refusal refusals[] = {
    {"empty stream", [](Stream&) { return 0; }, "empty stream"},
    {"no header",
     [](Stream& s) {
         // Without a header, the class record's type byte 5 is the first byte of the stream, hence
         // offset 0.
         dataRecord(s, 1, 0);
         return 0;
     },
     "not a serialization stream: it starts with record type 5"},
    {"format version",
     [](Stream& s) {
         s.w.byte(0);
         s.w.int32(1);
         s.w.int32(-1);
         // The major version. It follows the type byte and two 4-byte ids, 1 + 4 + 4, so it sits
         // at offset 9.
         s.w.int32(2);
         s.w.int32(0);
         return 9;
     },
     "format version 2.0, expected 1.0"},
    {"truncated inside a class record",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 0);
         // plrPosZ is the last value and takes 4 bytes. Removing 3 leaves one, so the value begins
         // one byte before the end.
         s.bytes.erase(s.bytes.end() - 3, s.bytes.end());  // inside plrPosZ
         return s.at() - 1;
     },
     "stream ends inside a member value"},
    {"no message end",
     [](Stream& s) {
         minimalScene(s);
         return s.at();
     },
     "stream ends without a message end record"},
    {"unknown record type",
     [](Stream& s) {
         minimalScene(s);
         const std::size_t at = s.at();
         // 0x42 is 66 in the message.
         s.w.byte(0x42);
         return at;
     },
     "unknown record type 66"},
    {"record type the save files do not use",
     [](Stream& s) {
         minimalScene(s);
         const std::size_t at = s.at();
         // A type the format defines, unlike 66 above, so the message can give its name.
         s.w.byte(16);
         return at;
     },
     "record type 16 (ArraySingleObject) is not used by save files"},
    {"reference between objects",
     [](Stream& s) {
         minimalScene(s);
         const std::size_t at = s.at();
         // A reference is valid as a member value or an array element, but not at the top level
         // between objects.
         s.w.memberReference(1);
         return at;
     },
     "record type 9 (MemberReference) out of place"},
    {"class outside the save classes",
     [](Stream& s) {
         begin(s, 1);
         return classRecord(s, 1, {"save+Cheat", layout(nrbf::kSavedData).members}).name;
     },
     "class 'save+Cheat' is not a save class"},
    {"library outside the game",
     [](Stream& s) {
         s.w.header(1);
         // The name begins with "RailCore" on purpose: comparing only that prefix would accept it.
         // The refusal points at the class record's library id, not at the library record.
         s.w.library(kLibrary, "RailCoreMods, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
         return classRecord(s, 1, layout(nrbf::kSavedMapObject)).library;
     },
     "class save+SavedMapObject is in library 'RailCoreMods, Version=0.0.0.0"},
    {"library not defined",
     [](Stream& s) {
         begin(s, 1);
         return classRecord(s, 1, layout(nrbf::kPlayerSave), 77).library;
     },
     "library id 77 is not defined"},
    {"member count",
     [](Stream& s) {
         begin(s, 1);
         // Drops the last of the 14 members, so count and names agree with each other and only the
         // schema check can object.
         return classRecord(s, 1, {"save+SavedData", layout(nrbf::kSavedData).members.first(13)}).count;
     },
     "class save+SavedData has 13 members, expected 14"},
    {"member name",
     [](Stream& s) { return mutatedData(s, 3, {"sMX", BinaryType::Class, PrimitiveType::None, "save+SavedMapObject[]"}, 0); },
     "class save+SavedData has member 'sMX' where 'sMO' belongs"},
    {"member binary type",
     [](Stream& s) { return mutatedData(s, 1, {"sTP", BinaryType::String}, 1); },
     "member save+SavedData.sTP has binary type 1 (String), expected Class"},
    {"member primitive type",
     [](Stream& s) { return mutatedData(s, 5, {"tel", BinaryType::Primitive, PrimitiveType::Int64}, 2); },
     "member save+SavedData.tel has primitive type 9 (Int64), expected Int32"},
    {"member class type",
     [](Stream& s) { return mutatedData(s, 1, {"sTP", BinaryType::Class, PrimitiveType::None, "save+SavedTJ[]"}, 2); },
     "member save+SavedData.sTP has type 'save+SavedTJ[]', expected 'save+SavedTP[]'"},
    {"negative array length",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 3);
         const std::size_t at = s.at();
         s.w.binaryArrayOfClass(3, -1, "save+SavedTtrain", kLibrary);
         // The length follows the type byte, the id, the array kind byte and the rank: 1 + 4 + 1 +
         // 4 = 10.
         return at + 10;
     },
     "negative array length -1"},
    {"negative float array length",
     [](Stream& s) {
         begin(s, 1);
         // A junction as the root is enough here, because the bad length is met while parsing,
         // before the root's class is checked.
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedTJ), kLibrary);
         s.w.objectNull();
         for (int i = 0; i < 7; ++i) s.w.single(0);
         s.w.memberReference(2);
         const std::size_t at = s.at();
         s.w.byte(15);
         s.w.int32(2);
         s.w.int32(-4);
         // A primitive array has no kind or rank, so its length comes right after the type byte
         // and the id, 1 + 4.
         return at + 5;
     },
     "negative array length -4"},
    {"float array longer than the stream",
     [](Stream& s) {
         begin(s, 1);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedTJ), kLibrary);
         s.w.objectNull();
         for (int i = 0; i < 7; ++i) s.w.single(0);
         s.w.memberReference(3);
         const std::size_t at = s.at();
         const std::int32_t values[] = {1, 2};
         s.w.arrayOfInt32(3, values);
         // Changes the low byte of the little-endian length from 2 to 200. 200 elements of 4 bytes
         // need 800, while 8 data bytes and the message end make 9.
         s.bytes[at + 5] = 200;  // length 200, 8 bytes of data
         s.w.messageEnd();
         return at + 5;
     },
     "array length 200 needs 800 bytes, 9 left"},
    {"record array longer than the stream may hold",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 3);
         const std::size_t at = s.at();
         s.w.binaryArrayOfClass(3, 300000, "save+SavedTtrain", kLibrary);
         // A null run describes 300000 elements in a few bytes, so comparing the length with the
         // bytes left would not be a usable limit; the reader has a fixed one.
         s.w.nullRun(300000);
         return at + 10;
     },
     "array length 300000 exceeds the 262144 elements left for the arrays of this stream"},
    {"string longer than the stream",
     [](Stream& s) {
         begin(s, 1);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedTU), kLibrary);
         const std::size_t at = s.at();
         s.w.byte(6);
         s.w.int32(3);
         // The prefix holds 7 bits per byte, lowest first: 0xc8 gives 72 and 0x01 gives 128,
         // together 200. The int32 below supplies the 4 bytes that are left.
         s.w.byte(0xc8);  // length 200 in two bytes
         s.w.byte(0x01);
         s.w.int32(0);
         return at + 5;
     },
     "string length 200 exceeds the 4 byte(s) left"},
    {"string length prefix out of range",
     [](Stream& s) {
         s.w.header(1);
         const std::size_t at = s.at();
         s.w.byte(12);
         s.w.int32(2);
         // Four 0xff bytes fill the low 28 bits; 0x08 in the fifth adds 2^31, which no 32-bit
         // signed length can hold.
         for (int i = 0; i < 4; ++i) s.w.byte(0xff);
         s.w.byte(0x08);
         return at + 5;
     },
     "string length prefix out of range"},
    {"reference to a missing object",
     [](Stream& s) {
         begin(s, 1);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedData), kLibrary);
         const std::size_t at = s.at();
         s.w.memberReference(99);
         // The rest of the stream is well formed, so the missing target is the only thing to
         // refuse, and it shows once references are resolved.
         for (int i = 0; i < 3; ++i) s.w.objectNull();
         dataPrimitives(s);
         s.w.messageEnd();
         return at;
     },
     "reference to missing object 99"},
    {"cycle",
     [](Stream& s) {
         // Array 3 holds consist 4, whose units now name array 3 again. The offset is that of the
         // reference that closes the loop.
         const std::size_t at = minimalScene(s, 3);  // the consist's units are the array of consists
         s.w.messageEnd();
         return at;
     },
     "reference cycle back to object 3"},
    {"reference to an object of another class",
     [](Stream& s) {
         begin(s, 1);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedData), kLibrary);
         s.w.memberReference(3);
         const std::size_t at = s.at();
         // The same array is valid for sTrains just above, so the class has to be checked at each
         // reference and not once per object.
         s.w.memberReference(3);  // sTP names the array of consists
         for (int i = 0; i < 2; ++i) s.w.objectNull();
         dataPrimitives(s);
         s.w.binaryArrayOfClass(3, 0, "save+SavedTtrain", kLibrary);
         s.w.messageEnd();
         return at;
     },
     "object 3 is save+SavedTtrain[], expected save+SavedTP[]"},
    {"string member naming an array",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 0, 0, 3);
         s.w.binaryArrayOfClass(3, 1, "save+SavedTJ", kLibrary);
         s.w.memberReference(4);
         s.w.classWithMembersAndTypes(4, layout(nrbf::kSavedTJ), kLibrary);
         const std::size_t at = s.at();
         // Object 5 is a valid target for the last member but not for the name, so the first of
         // the two references is the one named.
         s.w.memberReference(5);  // the junction's name is its switch box array
         for (int i = 0; i < 7; ++i) s.w.single(0);
         s.w.memberReference(5);
         const std::int32_t values[] = {1};
         s.w.arrayOfInt32(5, values);
         s.w.messageEnd();
         return at;
     },
     "object 5 is an Int32 array, expected a string"},
    {"root of another class",
     [](Stream& s) {
         s.bytes = writePlayerSave({10, 0});
         // The root id sits right after the header's type byte, and a wrong root is reported
         // there.
         return 1;
     },
     "the root object 1 is DATA+PlayerSave, expected save+SavedData"},
    {"scene read as the player record",
     [](Stream& s) {
         s.bytes = writeSceneSave({});
         return 1;
     },
     "the root object 1 is save+SavedData, expected DATA+PlayerSave", true},
    {"root missing",
     [](Stream& s) {
         // The header promises root 9, but the only object below has id 1.
         s.w.header(9);
         s.w.library(kLibrary, nrbf::saveSchema().libraryFullName);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kPlayerSave), kLibrary);
         s.w.int32(1);
         s.w.int32(2);
         s.w.messageEnd();
         return 1;
     },
     "the root object 9 is not in the stream", true},
    {"bytes after the message end",
     [](Stream& s) {
         s.bytes = writePlayerSave({10, 0});
         // The player record already ends with its message end, so this extra byte is the last one
         // in the stream.
         s.w.byte(0);
         return s.bytes.size() - 1;
     },
     "1 byte(s) after the message end", true},
    {"object id defined twice",
     [](Stream& s) {
         minimalScene(s);
         const std::size_t at = s.at();
         s.w.objectString(3, "again");
         // A repeated id is reported at the start of the second record, whereas the id 0 case
         // below points at the id field, one byte further on.
         return at;
     },
     "object id 3 is defined twice"},
    {"object id 0",
     [](Stream& s) {
         begin(s, 1);
         const std::size_t at = s.at();
         s.w.classWithMembersAndTypes(0, layout(nrbf::kPlayerSave), kLibrary);
         return at + 1;
     },
     "object id 0", true},
    {"class record with unknown metadata",
     [](Stream& s) {
         begin(s, 1);
         const std::size_t at = s.at();
         s.w.classWithId(1, 42);
         // The metadata id follows the type byte and the object's own id, 1 + 4.
         return at + 5;
     },
     "refers to metadata of object 42, which is not an earlier class record"},
    {"null run overrunning its array",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 3);
         s.w.binaryArrayOfClass(3, 3, "save+SavedTtrain", kLibrary);
         // Uses up one of the three elements, so the run of 5 meets only 2.
         s.w.objectNull();
         const std::size_t at = s.at();
         s.w.nullRun(5);
         return at;
     },
     "null run of 5 overruns the 2 element(s) left in the array"},
    {"null run as a member",
     [](Stream& s) {
         begin(s, 1);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedData), kLibrary);
         const std::size_t at = s.at();
         // The run is legal as array elements; a member takes exactly one value, so a record that
         // stands for several has no place here.
         s.w.nullRun(2);
         return at;
     },
     "record type 13 (ObjectNullMultiple256) outside an array"},
    {"multi-dimensional array",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 3);
         const std::size_t at = s.at();
         s.w.binaryArrayOfClass(3, 0, "save+SavedTtrain", kLibrary);
         // Byte 5 of the record, after the type byte and the id, is the array kind.
         s.bytes[at + 5] = 2;
         return at + 5;
     },
     "array of kind 2; save files use single-dimension arrays"},
    {"record array of primitives",
     [](Stream& s) {
         begin(s, 1);
         dataRecord(s, 1, 3);
         const std::size_t at = s.at();
         s.w.binaryArrayOfClass(3, 0, "save+SavedTtrain", kLibrary);
         // The element type byte follows the 4-byte length that starts at 10, so it is byte 14.
         s.bytes[at + 14] = 0;
         return at + 14;
     },
     "array elements of binary type 0 (Primitive); save files use record classes"},
    {"array of doubles",
     [](Stream& s) {
         begin(s, 1);
         s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedTJ), kLibrary);
         s.w.objectNull();
         for (int i = 0; i < 7; ++i) s.w.single(0);
         const std::size_t at = s.at();
         // Written in place as the member's value instead of a reference. It is empty, so changing
         // its element type does not alter how many data bytes are due.
         s.w.arrayOfInt32(2, {});
         // The element type comes after the type byte, the id and the length: 1 + 4 + 4 = 9.
         s.bytes[at + 9] = 6;
         return at + 9;
     },
     "array of primitive type 6 (Double); save files use Single and Int32 arrays"},
};

TEST(SaveReader, RefusesEachMalformedStreamNamingTheOffset) {
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        Stream s;
        const std::size_t offset = refusal.build(s);
        // The stream is read once for the message and again for the offset, so both must name the
        // same place.
        const std::string error = refusal.player ? readPlayerSave(s.bytes).error : readSceneSave(s.bytes).error;
        const std::size_t errorOffset =
            refusal.player ? readPlayerSave(s.bytes).errorOffset : readSceneSave(s.bytes).errorOffset;
        EXPECT_EQ(errorOffset, offset);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(error.rfind("offset " + std::to_string(offset) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(refusal.reason), std::string::npos) << error;
    }
}

TEST(SaveReader, RefusesRecordsNestedDeeperThanAnySave) {
    // Consists in place in arrays of consists in place in consists...: each level one record deeper.
    Stream s;
    begin(s, 1);
    s.w.classWithMembersAndTypes(1, layout(nrbf::kSavedData), kLibrary);
    // Offset of the ninth record below the root, the first one past the limit of 8.
    std::size_t ninth = 0;
    for (int depth = 1; depth <= 9; ++depth) {
        if (depth == 9) ninth = s.at();
        // Odd depths are arrays and even depths are consists. Putting an array of consists where
        // units belong is also a class mismatch, but the nesting limit has to stop the reader
        // first.
        if (depth % 2 == 1) {
            s.w.binaryArrayOfClass(10 + depth, 1, "save+SavedTtrain", kLibrary);
        } else if (depth == 2) {
            s.w.classWithMembersAndTypes(10 + depth, layout(nrbf::kSavedTtrain), kLibrary);
        } else {
            // Later consists reuse the metadata of object 12, the consist written in full at depth
            // 2.
            s.w.classWithId(10 + depth, 12);
        }
    }
    const ReadResult<SavedData> read = readSceneSave(s.bytes);
    // Nothing follows the ninth record, so the exact message also shows that the reader stopped
    // there and not at the end of the stream.
    EXPECT_EQ(read.error, "offset " + std::to_string(ninth) + ": records nested more than 8 deep");
}

TEST(SaveReader, RefusesSharedReferencesThatExpandBeyondTheBudget) {
    // 600 references to one consist whose 600 units are one unit: 600 * 1201 values from 6 KB.
    Stream s;
    begin(s, 1);
    dataRecord(s, 1, 3);
    s.w.binaryArrayOfClass(3, 600, "save+SavedTtrain", kLibrary);
    for (int i = 0; i < 600; ++i) s.w.memberReference(4);
    s.w.classWithMembersAndTypes(4, layout(nrbf::kSavedTtrain), kLibrary);
    s.w.memberReference(5);
    s.w.binaryArrayOfClass(5, 600, "save+SavedTU", kLibrary);
    // Offset of the first unit reference; the expected error lies within this run of references.
    const std::size_t elements = s.at();
    for (int i = 0; i < 600; ++i) s.w.memberReference(6);
    s.w.classWithMembersAndTypes(6, layout(nrbf::kSavedTU), kLibrary);
    s.w.objectNull();
    unitPrimitives(s);
    s.w.messageEnd();
    // 262144 values: the array of consists (600), then per consist 1 + 600 + 600; the 218th
    // consist's 327th unit is one too many.
    const ReadResult<SavedData> read = readSceneSave(s.bytes);
    // The 600 array elements and 217 whole consists of 1201 use 261217 values, leaving 927. The
    // 218th consist takes 1 + 600 of them, so 326 units fit and the next one, at index 326, fails.
    // A reference is 5 bytes: a type byte and an id.
    EXPECT_EQ(read.errorOffset, elements + 326 * 5);
    EXPECT_NE(read.error.find("shared references expand the stream beyond 262144 values"), std::string::npos)
        << read.error;
}

TEST(SaveReader, RefusesEveryTruncationOfAValidStream) {
    const std::vector<std::uint8_t> bytes = writeSceneSave(SavedData{});
    // Stops one byte short of the full length, since the whole stream is valid. Length 0 is the
    // empty stream.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const ReadResult<SavedData> read = readSceneSave(std::span(bytes).first(length));
        ASSERT_FALSE(read) << length;
        // The offset may equal the length, when the next record is missing altogether, but must
        // not lie beyond the bytes given.
        EXPECT_LE(read.errorOffset, length) << read.error;
    }
}

}  // namespace
}  // namespace rc::storage
