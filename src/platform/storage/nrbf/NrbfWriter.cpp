/*
 * Turns calls into the bytes of an MS-NRBF stream, appended to the caller's vector. A record
 * method writes its type byte first and then its fields in wire order, through the same small
 * value writers that callers use for inline member values. Nothing is patched afterwards, so
 * counts and lengths must be known up front, and the order of calls is the order of the stream:
 * header first, messageEnd last. No ids or open records are tracked here; the caller must follow a
 * class or array record with exactly the values it announced.
 */
#include "platform/storage/nrbf/NrbfWriter.h"

#include <bit>
#include <cstring>

namespace rc::storage::nrbf {

// Shifts put the low byte first whatever the host's byte order: 258 becomes 02 01 00 00. The
// unsigned copy keeps the shifts of negative values free of sign bits.
void NrbfWriter::int32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                   static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    out_.insert(out_.end(), bytes, bytes + 4);
}

void NrbfWriter::single(float value) { int32(std::bit_cast<std::int32_t>(value)); }

// Seven bits go out per byte, lowest group first, with the high bit set while more follow: 300
// gives AC 02.
void NrbfWriter::lengthPrefixedString(std::string_view utf8) {
    auto length = static_cast<std::uint32_t>(utf8.size());
    // The body runs at least once, so an empty string still gets its single zero length byte.
    do {
        std::uint8_t part = length & 0x7f;
        length >>= 7;
        if (length != 0) part |= 0x80;
        byte(part);
    } while (length != 0);
    out_.insert(out_.end(), utf8.begin(), utf8.end());
}

void NrbfWriter::header(std::int32_t rootId, std::int32_t headerId) {
    record(RecordType::SerializedStreamHeader);
    int32(rootId);
    int32(headerId);
    int32(1);
    int32(0);
}

void NrbfWriter::library(std::int32_t libraryId, std::string_view name) {
    record(RecordType::BinaryLibrary);
    int32(libraryId);
    lengthPrefixedString(name);
}

void NrbfWriter::classWithMembersAndTypes(std::int32_t objectId, const ClassLayout& cls, std::int32_t libraryId) {
    record(RecordType::ClassWithMembersAndTypes);
    int32(objectId);
    lengthPrefixedString(cls.name);
    int32(static_cast<std::int32_t>(cls.members.size()));
    // The format groups names, then type bytes, then extra type details, hence three passes over
    // the members instead of one.
    for (const MemberLayout& m : cls.members) lengthPrefixedString(m.name);
    for (const MemberLayout& m : cls.members) byte(static_cast<std::uint8_t>(m.type));
    for (const MemberLayout& m : cls.members) {
        switch (m.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: byte(static_cast<std::uint8_t>(m.primitive)); break;
            case BinaryType::SystemClass: lengthPrefixedString(m.typeName); break;
            case BinaryType::Class:
                lengthPrefixedString(m.typeName);
                int32(libraryId);
                break;
            // The remaining types are fully described by their type byte, so they add nothing
            // here.
            default: break;
        }
    }
    int32(libraryId);
}

// metadataId is the object id of an earlier record that carried the class's metadata; the member
// values follow in that record's order.
void NrbfWriter::classWithId(std::int32_t objectId, std::int32_t metadataId) {
    record(RecordType::ClassWithId);
    int32(objectId);
    int32(metadataId);
}

void NrbfWriter::objectString(std::int32_t objectId, std::string_view utf8) {
    record(RecordType::BinaryObjectString);
    int32(objectId);
    lengthPrefixedString(utf8);
}

void NrbfWriter::memberReference(std::int32_t idRef) {
    record(RecordType::MemberReference);
    int32(idRef);
}

void NrbfWriter::objectNull() { record(RecordType::ObjectNull); }

void NrbfWriter::nullRun(std::int32_t count) {
    // An empty gap between elements writes nothing, so callers need not test for it.
    if (count <= 0) return;
    if (count == 1) {
        objectNull();
    } else if (count < 256) {
        record(RecordType::ObjectNullMultiple256);
        byte(static_cast<std::uint8_t>(count));
    } else {
        record(RecordType::ObjectNullMultiple);
        int32(count);
    }
}

void NrbfWriter::binaryArrayOfClass(std::int32_t objectId, std::int32_t length, std::string_view elementClass,
                                    std::int32_t libraryId) {
    record(RecordType::BinaryArray);
    int32(objectId);
    byte(static_cast<std::uint8_t>(BinaryArrayType::Single));
    int32(1);  // rank
    int32(length);
    byte(static_cast<std::uint8_t>(BinaryType::Class));
    lengthPrefixedString(elementClass);
    int32(libraryId);
}

namespace {
// Grows the buffer once, then fills the new tail; `at` is an offset because resize may move the
// storage.
template <class T>
void appendRaw(std::vector<std::uint8_t>& out, std::span<const T> values) {
    static_assert(sizeof(T) == 4);
    const std::size_t at = out.size();
    out.resize(at + values.size() * 4);
    if constexpr (std::endian::native == std::endian::little) {
        // An empty span may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (!values.empty()) std::memcpy(out.data() + at, values.data(), values.size() * 4);
    } else {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto u = std::bit_cast<std::uint32_t>(values[i]);
            for (int b = 0; b < 4; ++b) out[at + i * 4 + b] = static_cast<std::uint8_t>(u >> (8 * b));
        }
    }
}
}  // namespace

void NrbfWriter::arrayOfSingle(std::int32_t objectId, std::span<const float> values) {
    record(RecordType::ArraySinglePrimitive);
    int32(objectId);
    int32(static_cast<std::int32_t>(values.size()));
    byte(static_cast<std::uint8_t>(PrimitiveType::Single));
    appendRaw(out_, values);
}

void NrbfWriter::arrayOfInt32(std::int32_t objectId, std::span<const std::int32_t> values) {
    record(RecordType::ArraySinglePrimitive);
    int32(objectId);
    int32(static_cast<std::int32_t>(values.size()));
    byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    appendRaw(out_, values);
}

void NrbfWriter::messageEnd() { record(RecordType::MessageEnd); }

}  // namespace rc::storage::nrbf
