// The text in a save stream: strings must be well-formed UTF-8 (a bad byte refuses the stream at its
// offset, as BinaryFormatter refuses it), and the library is known by its simple name in any case.
#include <gtest/gtest.h>

#include <string>

#include "StorageTestSupport.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace rc::storage {
namespace {

using namespace test;

// One consist with one unit whose name is `name`, in a stream whose library record reads `library`.
// Returns the offset of the name's first byte.
std::size_t sceneWithUnitName(Stream& s, std::string_view name,
                              std::string_view library = nrbf::saveSchema().libraryFullName) {
    s.w.header(1);
    s.w.library(kLibrary, library);
    dataRecord(s, 1, 3);
    s.w.binaryArrayOfClass(3, 1, "save+SavedTtrain", kLibrary);
    s.w.memberReference(4);
    s.w.classWithMembersAndTypes(4, layout(nrbf::kSavedTtrain), kLibrary);
    s.w.memberReference(5);
    s.w.binaryArrayOfClass(5, 1, "save+SavedTU", kLibrary);
    s.w.memberReference(6);
    s.w.classWithMembersAndTypes(6, layout(nrbf::kSavedTU), kLibrary);
    const std::size_t record = s.at();
    s.w.objectString(7, name);
    unitPrimitives(s);
    s.w.messageEnd();
    return record + 5 + (name.size() < 128 ? 1 : 2);  // type byte, id, length prefix
}

std::string unitName(const SavedData& data) { return *(*(*data.sTrains)[0]->savedT)[0]->name; }

TEST(SaveText, RefusesStringsThatAreNotUtf8AtTheFirstByteOfTheBadSequence) {
    struct Case {
        const char* what;
        std::string name;
        std::size_t bad;  // index of the bad sequence in the name
        const char* reason;
    };
    const Case cases[] = {
        {"stray 0xff", "Loco\xff", 4, "byte 0xff is a byte that UTF-8 never uses"},
        {"continuation byte alone", "\x80Loco", 0, "byte 0x80 is a continuation byte without a lead byte"},
        {"encoded high surrogate", "Lo\xed\xa0\x80", 2, "the sequence 0xed 0xa0 encodes a surrogate"},
        {"encoded low surrogate after a valid one", "\xc3\xa9\xed\xbf\xbf", 2, "encodes a surrogate"},
        {"overlong two bytes", "\xc0\xaf", 0, "byte 0xc0 is the lead byte of an overlong form"},
        {"overlong three bytes", "L\xe0\x80\xaf", 1, "the sequence 0xe0 0x80 is an overlong form"},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", 0, "the sequence 0xf0 0x8f is an overlong form"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 0, "the sequence 0xf4 0x90 encodes a code point above U+10FFFF"},
        {"lead byte beyond U+10FFFF", "\xf5\x80\x80\x80", 0, "byte 0xf5 is the lead byte of a code point above"},
        {"cut short by the end", "Loco\xe2\x82", 4, "the sequence from byte 0xe2 is cut short by the end"},
        {"cut short by ASCII", "\xe2\x82Loco", 0, "the sequence from byte 0xe2 is cut short by byte 0x4c"},
        {"cut short at its third byte", "\xf0\x9f\x98", 0, "cut short by the end of the string"},
        {"cut short by another lead byte", "\xc3\xc3\xa9", 0, "the sequence from byte 0xc3 is cut short by byte 0xc3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stream s;
        const std::size_t offset = sceneWithUnitName(s, c.name) + c.bad;
        const ReadResult<SavedData> read = readSceneSave(s.bytes);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.errorOffset, offset);
        EXPECT_EQ(read.error.rfind("offset " + std::to_string(offset) + ": invalid UTF-8 in a string: ", 0), 0u)
            << read.error;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
}

TEST(SaveText, ReadsEveryWellFormedStringToTheSameBytes) {
    const std::string names[] = {
        std::string("Lo\0co", 5),                    // NUL is a character like any other
        "\xc2\x80\xdf\xbf",                          // the ends of the two-byte range
        "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80",      // U+0800, U+D7FF, U+E000: around the surrogates
        "\xef\xbf\xbf\xef\xbf\xbe",                  // noncharacters are still characters
        "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",          // U+10000 and U+10FFFF
        std::string(200, 'x') + "\xe9\x89\x84",      // after a two-byte length prefix
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        Stream s;
        sceneWithUnitName(s, name);
        const ReadResult<SavedData> read = readSceneSave(s.bytes);
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(unitName(*read.value), name);
    }
}

TEST(SaveText, BadUtf8IsRefusedInEveryStringNotOnlyInNames) {
    // The part of the library name after the simple name is never compared, yet .NET decodes it.
    Stream s;
    sceneWithUnitName(s, "Loco", "RailCore, Version=0.0.0.0, Culture=neutral, PublicKeyToken=n\xffll");
    const std::size_t offset = 17 + 5 + 1 + 60;  // header, library record type and id, length prefix
    EXPECT_EQ(readSceneSave(s.bytes).error,
              "offset " + std::to_string(offset) + ": invalid UTF-8 in a string: byte 0xff is a byte that UTF-8 "
              "never uses");
}

TEST(SaveText, LibraryIsKnownByItsSimpleNameInAnyCaseOfAsciiLetters) {
    struct Case {
        const char* library;
        bool accepted;
    };
    const Case cases[] = {
        {"railcore, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", true},
        {"RAILCORE, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", true},
        {"rAiLcOrE", true},
        {"  RailCore , Version=3.0.0.0", true},
        {"RailCore2, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", false},
        {"RailCor, Version=0.0.0.0", false},
        {"Rail Core, Version=0.0.0.0", false},
        {"RA\xc4\xb0LCORE, Version=0.0.0.0", false},  // a dotted capital I is not an I
        {"Ra\xc4\xb1lCore, Version=0.0.0.0", false},  // nor is a dotless small i
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        Stream s;
        sceneWithUnitName(s, "Loco", c.library);
        const ReadResult<SavedData> read = readSceneSave(s.bytes);
        EXPECT_EQ(read.ok(), c.accepted) << read.error;
        if (c.accepted) {
            EXPECT_EQ(unitName(*read.value), "Loco");
            EXPECT_EQ(read.value->unitBudget, 60);
        } else {
            EXPECT_NE(read.error.find("is in library"), std::string::npos) << read.error;
        }
    }
}

}  // namespace
}  // namespace rc::storage
