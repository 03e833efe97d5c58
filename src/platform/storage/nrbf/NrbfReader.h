#pragma once
// A bounded, validating MS-NRBF parser. It reads a whole stream into a table of objects, checking every
// record against the schema (classes, member lists, member types, library) and every length against
// what is left of the stream. References are kept as ids; resolving them (missing objects, cycles,
// types of referenced objects) is the caller's step, see SaveReader.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/storage/nrbf/NrbfSchema.h"

namespace rc::storage::nrbf {

// A reference as it stands in the stream: the id it names (0 for null) and the offset of the record
// that holds it, for messages.
struct ObjectRef {
    std::int32_t id = 0;
    std::uint32_t offset = 0;
};

enum class ObjectKind : std::uint8_t { Record, RecordArray, PrimitiveArray, String };

struct Object {
    ObjectKind kind = ObjectKind::Record;
    PrimitiveType primitive = PrimitiveType::None;  // PrimitiveArray: the element type
    std::uint16_t classIndex = 0;                   // Record: its class; RecordArray: the element class
    std::int32_t id = 0;
    std::uint32_t offset = 0;  // first byte of the record that defined the object
    // Record: first index into ObjectGraph::members; RecordArray: into ObjectGraph::elements;
    // PrimitiveArray and String: byte offset of the data in the stream.
    std::uint32_t first = 0;
    std::uint32_t count = 0;  // members, elements, array length, or string length in bytes
};

// One member value of a record: a primitive's raw little-endian bits (a Boolean in the low byte),
// or, for members of the other binary types, a reference.
struct MemberValue {
    std::uint32_t bits = 0;
    ObjectRef ref;
};

struct ReadError {
    std::size_t offset = 0;
    std::string reason;
    std::string message() const;  // "offset 123: reason"
};

class ObjectGraph {
public:
    std::span<const std::uint8_t> bytes;  // the parsed stream; strings and primitive arrays point into it
    std::int32_t rootId = 0;
    std::vector<Object> objects;  // in stream order
    std::vector<MemberValue> members;
    std::vector<ObjectRef> elements;

    const Object* find(std::int32_t id) const;
    std::size_t indexOf(const Object& object) const { return static_cast<std::size_t>(&object - objects.data()); }
    // False when the id is already taken.
    bool add(const Object& object);
    // Ids below `count` are looked up in a flat table.
    void reserveIds(std::size_t count) { dense_.assign(count, 0); }

private:
    // Ids of .NET streams are small and dense; others go to the map.
    std::vector<std::uint32_t> dense_;  // id -> index + 1
    std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

// How many array elements (and, on resolving, values) a stream of `size` bytes may describe: null
// runs and shared references let a few bytes stand for many values, and this keeps the memory of a
// read in proportion. A writer's stream of up to 128 KiB always reads back.
inline std::size_t valueBudget(std::size_t size) { return std::max<std::size_t>(std::size_t{1} << 18, 2 * size); }

// Parses a stream from its header to its message end. On failure returns false and sets error; the
// graph is then incomplete and must not be used.
bool parseStream(std::span<const std::uint8_t> bytes, const Schema& schema, ObjectGraph& graph, ReadError& error);

}  // namespace rc::storage::nrbf
