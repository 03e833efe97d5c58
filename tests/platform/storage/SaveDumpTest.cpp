// The canonical dump's value forms, checked against what .NET prints for the same values.
#include <gtest/gtest.h>

#include <bit>

#include "platform/storage/nrbf/SaveDump.h"

namespace rc::storage {
namespace {

TEST(SaveDump, FloatsInDotNetsRoundTripForm) {
    // Float bits and .NET's float.ToString("R") of them (negative zero keeps its sign in the dump).
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00000000, "0"},           {0x80000000, "-0"},          {0x3eaaaaab, "0.333333343"},
        {0x3dcccccd, "0.1"},         {0x4b800001, "16777218"},    {0x7f7fffff, "3.40282347E+38"},
        {0x00000001, "1.401298E-45"}, {0x3727c5ac, "1E-05"},      {0x47f12065, "123456.789"},
        {0x3f3504f3, "0.707106769"}, {0x4b189680, "1E+07"},       {0x4b3c614e, "12345678"},
        {0x00800000, "1.17549435E-38"}, {0x42c80000, "100"},      {0x38d1b717, "0.0001"},
        {0x37d1b717, "2.5E-05"},     {0xd01502f9, "-1E+10"},      {0x4b18967f, "9999999"},
        {0x3f7fffff, "0.99999994"},
    };
    for (const auto& [bits, text] : cases) EXPECT_EQ(formatDumpFloat(std::bit_cast<float>(bits)), text) << std::hex << bits;
}

TEST(SaveDump, StringsQuotedPerUtf16UnitWithInvalidBytesAsReplacement) {
    EXPECT_EQ(quoteDumpString("Boxcar 7"), "\"Boxcar 7\"");
    EXPECT_EQ(quoteDumpString("\"q\"\\\t\x7f"), "\"\\\"q\\\"\\\\\\u0009\\u007f\"");
    EXPECT_EQ(quoteDumpString("\xc3\xbc\xe8\xb2\xa8\xf0\x9f\x9a\x82"), "\"\\u00fc\\u8ca8\\ud83d\\ude82\"");
    EXPECT_EQ(quoteDumpString(std::string("a\0b", 3)), "\"a\\u0000b\"");
    // A stray continuation byte, a cut sequence, an overlong form: as .NET's UTF-8 decoder reads them.
    EXPECT_EQ(quoteDumpString("\x80|\xe8\xb2|\xc0\xaf"), "\"\\ufffd|\\ufffd|\\ufffd\\ufffd\"");
}

}  // namespace
}  // namespace rc::storage
