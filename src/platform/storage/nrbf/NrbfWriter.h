#pragma once
// Appends MS-NRBF records to a byte buffer. It knows the record layouts only; which ids to use and in
// which order to write the objects is the caller's business (see SaveWriter.cpp for .NET's order).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/storage/nrbf/NrbfSchema.h"

namespace rc::storage::nrbf {

class NrbfWriter {
public:
    explicit NrbfWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Major version 1, minor 0. .NET writes header id -1.
    void header(std::int32_t rootId, std::int32_t headerId = -1);
    void library(std::int32_t libraryId, std::string_view name);
    // Class metadata and the record's start; member values follow through the value writers below.
    // Class members' type infos name libraryId as well.
    void classWithMembersAndTypes(std::int32_t objectId, const ClassLayout& cls, std::int32_t libraryId);
    void classWithId(std::int32_t objectId, std::int32_t metadataId);
    void objectString(std::int32_t objectId, std::string_view utf8);
    void memberReference(std::int32_t idRef);
    void objectNull();
    // `count` consecutive null array elements, encoded as .NET does: one ObjectNull, a run of up to
    // 255 as ObjectNullMultiple256, longer runs as ObjectNullMultiple.
    void nullRun(std::int32_t count);
    // A one-dimensional array of class elements; `length` element values follow.
    void binaryArrayOfClass(std::int32_t objectId, std::int32_t length, std::string_view elementClass,
                            std::int32_t libraryId);
    void arrayOfSingle(std::int32_t objectId, std::span<const float> values);
    void arrayOfInt32(std::int32_t objectId, std::span<const std::int32_t> values);
    void messageEnd();

    // Raw values: primitive members inline, and the parts of hand-made records.
    void byte(std::uint8_t value) { out_.push_back(value); }
    void int32(std::int32_t value);
    void single(float value);
    void boolean(bool value) { byte(value ? 1 : 0); }
    // UTF-8 bytes after a 7-bit-encoded byte count.
    void lengthPrefixedString(std::string_view utf8);

private:
    void record(RecordType type) { byte(static_cast<std::uint8_t>(type)); }
    std::vector<std::uint8_t>& out_;
};

}  // namespace rc::storage::nrbf
