/*
 * Decodes a .NET BinaryFormatter stream into a flat object graph in one forward pass, holding
 * every record against a fixed schema as it is read. parseStream clears the graph and runs a
 * Parser, whose methods share one read position and report the first problem by throwing a
 * Failure, which parseStream turns into an error with a byte offset. Objects, member slots and
 * array elements go into separate pools, and an object names its part by start and count. Strings
 * and primitive arrays stay in the input as offsets, so the input must outlive the graph.
 * References are kept as ids because their targets may come later in the stream.
 */
#include "platform/storage/nrbf/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace rc::storage::nrbf {

std::string ReadError::message() const { return "offset " + std::to_string(offset) + ": " + reason; }

// Looks in the dense table for ids inside its range and in the hash map for the rest, negative ids
// included. Returns null for an unknown id. Do not hold the pointer across add(), whose push_back
// may move the objects.
const Object* ObjectGraph::find(std::int32_t id) const {
    if (id > 0 && static_cast<std::size_t>(id) < dense_.size()) {
        // Slots hold index + 1 so that 0 can mean "no such id": the object at index 0 is stored as
        // 1.
        const std::uint32_t slot = dense_[static_cast<std::size_t>(id)];
        return slot == 0 ? nullptr : &objects[slot - 1];
    }
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &objects[it->second];
}

// The duplicate test comes first, so a refused object leaves the graph as it was.
bool ObjectGraph::add(const Object& object) {
    if (find(object.id) != nullptr) return false;
    const auto index = static_cast<std::uint32_t>(objects.size());
    // This range test has to match the one in find(), and the dense table must keep its size once
    // objects are added. Otherwise an id filed in one table would be looked up in the other and
    // appear to be missing.
    if (object.id > 0 && static_cast<std::size_t>(object.id) < dense_.size())
        dense_[static_cast<std::size_t>(object.id)] = index + 1;
    else
        sparse_.emplace(object.id, index);
    objects.push_back(object);
    return true;
}

namespace {

// SavedData > sTrains > SavedTtrain > savedT > SavedTU > name: records written inline in one another
// go at most this deep in a valid save; deeper nesting only serves to exhaust the stack.
constexpr int kMaxNesting = 8;

// Thrown by Parser::fail and caught in parseStream. The offset counts bytes from the start of the
// stream.
struct Failure {
    std::size_t offset;
    std::string reason;
};

// Text from the stream, quoted for a message: printable ASCII as is, other bytes as \xHH, cut at 64.
std::string quoted(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "'";
    // The limit counts input bytes, not output characters: 64 unprintable bytes become 256
    // characters.
    for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The quote and the backslash are escaped too, so a quote in the result is always a
        // delimiter and a backslash always starts an escape.
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (text.size() > 64) out += "...";
    return out + "'";
}

// Assembly names compare without regard to case, as .NET's loader compares them. Only ASCII letters
// fold: "RAİLCORE" (a dotted capital I) names another assembly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return fold(x) == fold(y);
           });
}

std::string typeCode(std::string_view kind, std::uint8_t code, std::string_view name) {
    return std::string(kind) + " " + std::to_string(code) + " (" + std::string(name) + ")";
}

// Tells run() and value() which records go to objectRecord. A type added here also needs a case
// there, or it ends up in refuseRecord.
bool definesObject(std::uint8_t type) {
    switch (static_cast<RecordType>(type)) {
        case RecordType::ClassWithId:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive: return true;
        default: return false;
    }
}

// Serves one stream. Each reading method starts at pos_ and leaves it just behind what it
// consumed. Callers save pos_ before a field so that a failure can name where that field begins.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, const Schema& schema, ObjectGraph& graph)
        : bytes_(bytes), schema_(schema), graph_(graph), elementBudget_(valueBudget(bytes.size())) {}

    void run() {
        if (bytes_.empty()) fail(0, "empty stream");
        const std::uint8_t first = u8("the stream header");
        if (first != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            fail(0, "not a serialization stream: it starts with record type " + std::to_string(first) +
                        " instead of a stream header");
        // Only recorded here, since the root's own record follows later; its presence is checked
        // after the last record.
        graph_.rootId = i32("the stream header");
        i32("the stream header");  // header id: .NET writes -1 and ignores it on reading
        const std::size_t versionAt = pos_;
        const std::int32_t major = i32("the stream header");
        const std::int32_t minor = i32("the stream header");
        if (major != 1 || minor != 0)
            fail(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) +
                                ", expected 1.0");
        for (;;) {
            const std::size_t at = pos_;
            // Separates a stream that stops between two records from one cut inside a record,
            // which need() reports.
            if (at == bytes_.size()) fail(at, "stream ends without a message end record");
            const std::uint8_t type = u8("a record");
            if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            // Libraries are registered as they are met and class records look them up at once, so
            // a library has to precede the first class that names it.
            if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                library(at);
            } else if (definesObject(type)) {
                objectRecord(type, at, 0);
            } else {
                refuseRecord(type, at);
            }
        }
        if (pos_ != bytes_.size())
            fail(pos_, std::to_string(bytes_.size() - pos_) + " byte(s) after the message end");
        // Offset 1 is where the root id stands, right behind the header's type byte.
        if (graph_.find(graph_.rootId) == nullptr)
            fail(1, "the root object " + std::to_string(graph_.rootId) + " is not in the stream");
    }

private:
    // ---- raw values

    [[noreturn]] void fail(std::size_t offset, std::string reason) { throw Failure{offset, std::move(reason)}; }

    // Cannot wrap below zero: pos_ moves only after the bytes it skips were found to be there.
    std::size_t left() const { return bytes_.size() - pos_; }

    // Compares with what is left instead of adding count to pos_, so a large count cannot overflow
    // the sum.
    void need(std::size_t count, const char* what) {
        if (left() < count) fail(pos_, std::string("stream ends inside ") + what);
    }

    std::uint8_t u8(const char* what) {
        need(1, what);
        return bytes_[pos_++];
    }

    // Puts the little-endian value together byte by byte, so neither the host's byte order nor the
    // alignment matters: 01 02 00 00 gives 1 + 2 * 256 = 513.
    std::uint32_t u32(const char* what) {
        need(4, what);
        const std::uint8_t* p = bytes_.data() + pos_;
        pos_ += 4;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }

    // Reinterprets the same 32 bits as two's complement: FF FF FF FF gives -1.
    std::int32_t i32(const char* what) { return static_cast<std::int32_t>(u32(what)); }

    // A 7-bit-encoded byte count (at most 5 bytes, at most 2^31 - 1) and that many UTF-8 bytes. A
    // fifth byte above 7 is out of range, so the loop ends by the fifth byte.
    std::string_view lengthPrefixedString(const char* what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        // Each byte adds seven bits, lowest group first, and its top bit says that another
        // follows. AC 02 gives 0x2c + (2 << 7) = 44 + 256 = 300. Longer forms than needed pass as
        // well: 80 00 is 0.
        for (int i = 0;; ++i) {
            const std::uint8_t part = u8(what);
            // The fifth byte lands at bit 28, so 7 fills bits 28 to 30. Anything above would set
            // the sign bit, overflow, or ask for a sixth byte.
            if (i == 4 && part > 0x07) fail(at, "string length prefix out of range");
            length |= static_cast<std::uint32_t>(part & 0x7f) << (7 * i);
            if ((part & 0x80) == 0) break;
        }
        // Has to precede checkUtf8, which reads the given length without looking at the end of the
        // stream.
        if (length > left())
            fail(at, "string length " + std::to_string(length) + " exceeds the " + std::to_string(left()) +
                         " byte(s) left");
        checkUtf8(pos_, length);
        const auto* text = reinterpret_cast<const char*>(bytes_.data() + pos_);
        pos_ += length;
        // The view points into the input and copies nothing, so it is valid only as long as those
        // bytes are.
        return {text, length};
    }

    // BinaryFormatter decodes every string strictly: a byte sequence that is not well-formed UTF-8
    // (RFC 3629) refuses the stream. The refusal names the first byte of the bad sequence.
    void checkUtf8(std::size_t start, std::size_t length) {
        const std::uint8_t* text = bytes_.data() + start;
        // Moves from one lead byte to the next. Continuation bytes are consumed by the inner loop,
        // so one that is met here stands alone.
        for (std::size_t i = 0; i < length;) {
            const std::uint8_t lead = text[i];
            if (lead < 0x80) {
                ++i;
                continue;
            }
            // The lead byte fixes the length and the range of the second byte; that range is what
            // keeps out overlong forms (E0, F0), encoded surrogates (ED) and code points above
            // U+10FFFF (F4).
            std::size_t size = 0;
            std::uint8_t low = 0x80, high = 0xbf;
            if (lead >= 0xc2 && lead <= 0xdf) {
                size = 2;
            } else if (lead >= 0xe0 && lead <= 0xef) {
                size = 3;
                if (lead == 0xe0) low = 0xa0;
                if (lead == 0xed) high = 0x9f;
            } else if (lead >= 0xf0 && lead <= 0xf4) {
                size = 4;
                if (lead == 0xf0) low = 0x90;
                if (lead == 0xf4) high = 0x8f;
            }
            const std::size_t at = start + i;
            // Size 0 means that no branch above accepted the lead byte. The chain below relies on
            // its order: with C2 to F4 already taken, "below 0xf8" can only mean F5 to F7.
            if (size == 0) {
                const char* kind = lead < 0xc0   ? "a continuation byte without a lead byte"
                                   : lead < 0xc2 ? "the lead byte of an overlong form"
                                   : lead < 0xf8 ? "the lead byte of a code point above U+10FFFF"
                                                 : "a byte that UTF-8 never uses";
                fail(at, "invalid UTF-8 in a string: byte " + hexByte(lead) + " is " + kind);
            }
            for (std::size_t k = 1; k < size; ++k) {
                // Tests against the end of this string, not of the stream, so a sequence cannot
                // borrow bytes from the next field.
                if (i + k == length)
                    fail(at, "invalid UTF-8 in a string: the sequence from byte " + hexByte(lead) +
                                 " is cut short by the end of the string");
                const std::uint8_t next = text[i + k];
                // The general continuation test runs before the narrower one, so that a broken
                // sequence and a forbidden one get different messages. E0 41 is cut short by 0x41;
                // E0 80 passes here and is then refused as overlong, because 80 is below A0.
                if (next < 0x80 || next > 0xbf)
                    fail(at, "invalid UTF-8 in a string: the sequence from byte " + hexByte(lead) +
                                 " is cut short by byte " + hexByte(next));
                if (k == 1 && (next < low || next > high)) {
                    const char* kind = lead == 0xed   ? "encodes a surrogate"
                                       : lead == 0xf4 ? "encodes a code point above U+10FFFF"
                                                      : "is an overlong form";
                    fail(at, "invalid UTF-8 in a string: the sequence " + hexByte(lead) + " " + hexByte(next) + " " +
                                 kind);
                }
            }
            i += size;
        }
    }

    static std::string hexByte(std::uint8_t byte) {
        static constexpr char hex[] = "0123456789abcdef";
        return std::string{'0', 'x', hex[byte >> 4], hex[byte & 15]};
    }

    // ---- records

    void refuseRecord(std::uint8_t type, std::size_t at) {
        // Sorts the refusal into three messages: unknown type, known type in the wrong place, and
        // known type that saves do not use. Each path ends in fail(), so the method does not
        // return.
        const std::string_view name = recordTypeName(type);
        if (name == "unknown") fail(at, "unknown record type " + std::to_string(type));
        switch (static_cast<RecordType>(type)) {
            case RecordType::SerializedStreamHeader:
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
            case RecordType::MessageEnd:
                fail(at, typeCode("record type", type, name) + " out of place");
            default: fail(at, typeCode("record type", type, name) + " is not used by save files");
        }
    }

    void library(std::size_t at) {
        const std::int32_t id = i32("a library record");
        const std::string_view name = lengthPrefixedString("a library record");
        // emplace keeps an existing entry and reports it, so a second definition cannot replace
        // the name that earlier classes were checked against.
        if (!libraries_.emplace(id, name).second) fail(at, "library id " + std::to_string(id) + " is defined twice");
    }

    void checkLibrary(std::int32_t id, std::size_t at, std::string_view className) {
        const auto it = libraries_.find(id);
        if (it == libraries_.end()) fail(at, "library id " + std::to_string(id) + " is not defined");
        std::string_view simple = it->second.substr(0, it->second.find(','));
        while (!simple.empty() && simple.back() == ' ') simple.remove_suffix(1);
        while (!simple.empty() && simple.front() == ' ') simple.remove_prefix(1);
        if (!equalIgnoringAsciiCase(simple, schema_.librarySimpleName))
            fail(at, "class " + std::string(className) + " is in library " + quoted(it->second) + ", not " +
                         std::string(schema_.librarySimpleName));
    }

    // Class names must match the schema's find(), which gives a negative index for an unknown one.
    // The index returned here can therefore be used on schema_.classes directly.
    int findClass(std::string_view name, std::size_t at) {
        const int index = schema_.find(name);
        if (index < 0) fail(at, "class " + quoted(name) + " is not a save class");
        return index;
    }

    // Id 0 is refused because an ObjectRef with id 0 stands for null in the graph. Negative ids
    // are allowed.
    std::int32_t objectId(const char* what) {
        const std::size_t at = pos_;
        const std::int32_t id = i32(what);
        if (id == 0) fail(at, "object id 0");
        return id;
    }

    void define(const Object& object) {
        if (!graph_.add(object))
            fail(object.offset, "object id " + std::to_string(object.id) + " is defined twice");
    }

    // A record that defines an object, its type byte at `at` already read; returns a reference to it.
    ObjectRef objectRecord(std::uint8_t type, std::size_t at, int depth) {
        // Records read by run() have depth 0 and value() adds one for each record written in
        // place, so depth 8 still passes and depth 9 is refused.
        if (depth > kMaxNesting) fail(at, "records nested more than " + std::to_string(kMaxNesting) + " deep");
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithMembersAndTypes: return classWithMembersAndTypes(at, depth);
            // A short form for further objects of a class already described: it carries its own id
            // and that of the earlier record, whose layout it takes over. Only full class records
            // enter metadata_, so it cannot refer to another short record.
            case RecordType::ClassWithId: {
                const std::int32_t id = objectId("a class record");
                const std::size_t metadataAt = pos_;
                const std::int32_t metadataId = i32("a class record");
                const auto it = metadata_.find(metadataId);
                if (it == metadata_.end())
                    fail(metadataAt, "class record refers to metadata of object " + std::to_string(metadataId) +
                                         ", which is not an earlier class record");
                return recordMembers(id, it->second, at, depth);
            }
            case RecordType::BinaryObjectString: {
                const std::int32_t id = objectId("a string record");
                const std::string_view text = lengthPrefixedString("a string record");
                Object object;
                object.kind = ObjectKind::String;
                object.id = id;
                object.offset = static_cast<std::uint32_t>(at);
                // For a string, first is the byte offset of the text in the input, behind the id
                // and the length prefix. It fits 32 bits because parseStream refuses larger
                // streams.
                object.first = static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(text.data()) -
                                                          bytes_.data());
                object.count = static_cast<std::uint32_t>(text.size());
                define(object);
                return {id, static_cast<std::uint32_t>(at)};
            }
            case RecordType::BinaryArray: return binaryArray(at, depth);
            case RecordType::ArraySinglePrimitive: return primitiveArray(at);
            default: refuseRecord(type, at);
        }
        // Not reached, as refuseRecord always throws; needed because it is not declared noreturn.
        return {};
    }

    // The description comes in columns: all member names, then all binary types, then the extra
    // type information, then the library id. Each loop walks the schema's members in the same
    // order, so position alone ties the columns together. The member values follow directly and
    // are read by recordMembers.
    ObjectRef classWithMembersAndTypes(std::size_t at, int depth) {
        const char* what = "a class record";
        const std::int32_t id = objectId(what);
        const std::size_t nameAt = pos_;
        const std::string_view name = lengthPrefixedString(what);
        const int classIndex = findClass(name, nameAt);
        const ClassLayout& cls = schema_.classes[static_cast<std::size_t>(classIndex)];
        const std::size_t countAt = pos_;
        const std::int32_t count = i32(what);
        // Must hold before the loops below, which take their number of rounds from the schema and
        // not from the stream.
        if (count != static_cast<std::int32_t>(cls.members.size()))
            fail(countAt, "class " + std::string(cls.name) + " has " + std::to_string(count) + " members, expected " +
                              std::to_string(cls.members.size()));
        for (const MemberLayout& member : cls.members) {
            const std::size_t memberAt = pos_;
            const std::string_view memberName = lengthPrefixedString(what);
            if (memberName != member.name)
                fail(memberAt, "class " + std::string(cls.name) + " has member " + quoted(memberName) + " where " +
                                   quoted(member.name) + " belongs");
        }
        for (const MemberLayout& member : cls.members) {
            const std::size_t typeAt = pos_;
            const std::uint8_t binaryType = u8(what);
            if (binaryType != static_cast<std::uint8_t>(member.type))
                fail(typeAt, "member " + std::string(cls.name) + "." + std::string(member.name) + " has " +
                                 typeCode("binary type", binaryType, binaryTypeName(binaryType)) + ", expected " +
                                 std::string(binaryTypeName(static_cast<std::uint8_t>(member.type))));
        }
        for (const MemberLayout& member : cls.members) {
            const std::size_t infoAt = pos_;
            switch (member.type) {
                // Both kinds carry one extra byte here, the primitive type of the value or of the
                // array's elements.
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: {
                    const std::uint8_t primitive = u8(what);
                    if (primitive != static_cast<std::uint8_t>(member.primitive))
                        fail(infoAt, "member " + std::string(cls.name) + "." + std::string(member.name) + " has " +
                                         typeCode("primitive type", primitive, primitiveTypeName(primitive)) +
                                         ", expected " +
                                         std::string(primitiveTypeName(static_cast<std::uint8_t>(member.primitive))));
                    break;
                }
                // A class member carries its class name and a library id. That library must
                // already be defined, even if the member's value turns out to be null.
                case BinaryType::Class: {
                    const std::string_view typeName = lengthPrefixedString(what);
                    if (typeName != member.typeName)
                        fail(infoAt, "member " + std::string(cls.name) + "." + std::string(member.name) +
                                         " has type " + quoted(typeName) + ", expected " + quoted(member.typeName));
                    const std::size_t libraryAt = pos_;
                    checkLibrary(i32(what), libraryAt, member.typeName);
                    break;
                }
                default: break;  // String: no further information; no other type is in the schema
            }
        }
        const std::size_t libraryAt = pos_;
        checkLibrary(i32(what), libraryAt, cls.name);
        // Registered before the values are read, so that an object written inside this one can
        // already use the short form with this id. If the id is a duplicate, the entry is
        // overwritten, but define() then refuses the stream.
        metadata_[id] = static_cast<std::uint16_t>(classIndex);
        return recordMembers(id, static_cast<std::uint16_t>(classIndex), at, depth);
    }

    // Common end of both class record forms: defines the object and reads one value per schema
    // member. Nothing in the stream marks where the values end, so the layout alone keeps the read
    // position right.
    ObjectRef recordMembers(std::int32_t id, std::uint16_t classIndex, std::size_t at, int depth) {
        const ClassLayout& cls = schema_.classes[classIndex];
        Object object;
        object.kind = ObjectKind::Record;
        object.classIndex = classIndex;
        object.id = id;
        object.offset = static_cast<std::uint32_t>(at);
        // For a record, first is an index into graph.members, not a byte offset.
        object.first = static_cast<std::uint32_t>(graph_.members.size());
        object.count = static_cast<std::uint32_t>(cls.members.size());
        define(object);
        // Slots first: records written inline in a member append their own members behind ours.
        const std::size_t base = graph_.members.size();
        // Slots are reached through base + i each time, because a nested record resizes the same
        // pool and could leave a kept reference dangling.
        graph_.members.resize(base + cls.members.size());
        for (std::size_t i = 0; i < cls.members.size(); ++i) {
            const MemberLayout& member = cls.members[i];
            if (member.type == BinaryType::Primitive) {
                // A Boolean takes one byte and any other primitive is read as four raw bytes, so a
                // Single is kept as its bit pattern. A schema member of another width would need
                // its own case, or all later reads would be shifted.
                graph_.members[base + i].bits =
                    member.primitive == PrimitiveType::Boolean ? u8("a member value") : u32("a member value");
            } else {
                // Since C++17 the right side of an assignment is evaluated first, so the slot is
                // located only after value() has finished growing the pool.
                graph_.members[base + i].ref = value(false, depth).ref;
            }
        }
        return {id, static_cast<std::uint32_t>(at)};
    }

    // A null is a ref with id 0 whose offset still names the record it came from. nullRun stays 0
    // for everything that fills exactly one slot.
    struct Value {
        ObjectRef ref;
        std::int32_t nullRun = 0;  // > 0: this many null array elements
    };

    // A member value or array element: a reference, a null (or null run in arrays), or an object
    // written in place, possibly after the library record it needs.
    Value value(bool inArray, int depth) {
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t type = u8(inArray ? "an array element" : "a member value");
            const auto offset = static_cast<std::uint32_t>(at);
            switch (static_cast<RecordType>(type)) {
                // The continue goes on with the for loop: a library record yields no value, so the
                // next record is read for the same slot.
                case RecordType::BinaryLibrary: library(at); continue;
                // The target is not looked up, as it may be defined further on. The offset kept is
                // that of the reference, not of the object.
                case RecordType::MemberReference: {
                    const std::int32_t id = i32("a member reference");
                    if (id == 0) fail(at, "member reference to object id 0");
                    return {{id, offset}};
                }
                case RecordType::ObjectNull: return {{0, offset}};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!inArray) fail(at, typeCode("record type", type, recordTypeName(type)) + " outside an array");
                    const std::int32_t count = type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                                   ? u8("a null run")
                                                   : i32("a null run");
                    // A run of 0 has to be refused here, because binaryArray takes nullRun 0 for a
                    // single element and would fill a slot.
                    if (count <= 0) fail(at, "null run of " + std::to_string(count));
                    return {{0, offset}, count};
                }
                default:
                    if (!definesObject(type)) refuseRecord(type, at);
                    // The only place where the depth grows; recordMembers and binaryArray pass
                    // theirs on unchanged.
                    return {objectRecord(type, at, depth + 1)};
            }
        }
    }

    // Reads an array of records: kind, rank, length, element type, class and library, then
    // elements until the length is filled. A length of 0 reads none.
    ObjectRef binaryArray(std::size_t at, int depth) {
        const char* what = "an array record";
        const std::int32_t id = objectId(what);
        const std::size_t kindAt = pos_;
        const std::uint8_t kind = u8(what);
        if (kind != static_cast<std::uint8_t>(BinaryArrayType::Single))
            fail(kindAt, "array of kind " + std::to_string(kind) + "; save files use single-dimension arrays");
        const std::size_t rankAt = pos_;
        const std::int32_t rank = i32(what);
        if (rank != 1) fail(rankAt, "array of rank " + std::to_string(rank) + "; save files use rank 1");
        const std::size_t lengthAt = pos_;
        const std::int32_t length = i32(what);
        if (length < 0) fail(lengthAt, "negative array length " + std::to_string(length));
        const std::size_t elementTypeAt = pos_;
        const std::uint8_t elementType = u8(what);
        if (elementType != static_cast<std::uint8_t>(BinaryType::Class))
            fail(elementTypeAt, "array elements of " + typeCode("binary type", elementType, binaryTypeName(elementType)) +
                                    "; save files use record classes");
        const std::size_t nameAt = pos_;
        const std::string_view className = lengthPrefixedString(what);
        const int classIndex = findClass(className, nameAt);
        const std::size_t libraryAt = pos_;
        checkLibrary(i32(what), libraryAt, className);
        // Null runs make long arrays cheap to write; the arrays of a stream may hold at most
        // valueBudget() elements together.
        if (static_cast<std::size_t>(length) > elementBudget_)
            fail(lengthAt, "array length " + std::to_string(length) + " exceeds the " +
                               std::to_string(elementBudget_) + " elements left for the arrays of this stream");
        // Taken off before the elements are read, so arrays nested inside this one draw on what
        // remains.
        elementBudget_ -= static_cast<std::size_t>(length);

        Object object;
        object.kind = ObjectKind::RecordArray;
        object.classIndex = static_cast<std::uint16_t>(classIndex);
        object.id = id;
        object.offset = static_cast<std::uint32_t>(at);
        object.first = static_cast<std::uint32_t>(graph_.elements.size());
        object.count = static_cast<std::uint32_t>(length);
        define(object);
        const std::size_t base = graph_.elements.size();
        // The whole range is claimed up front; arrays nested in the elements append behind it,
        // which keeps this one contiguous from base.
        graph_.elements.resize(base + static_cast<std::size_t>(length));
        for (std::int32_t i = 0; i < length;) {
            const Value element = value(true, depth);
            if (element.nullRun > 0) {
                // With length 5 and i at 3, a run of 2 fits and a run of 3 is refused. Without the
                // test the loop below would write past this array's range.
                if (element.nullRun > length - i)
                    fail(element.ref.offset, "null run of " + std::to_string(element.nullRun) + " overruns the " +
                                                 std::to_string(length - i) + " element(s) left in the array");
                // Every slot of the run gets the same ref, so each null points back to the offset
                // of the run's record.
                for (std::int32_t k = 0; k < element.nullRun; ++k)
                    graph_.elements[base + static_cast<std::size_t>(i + k)] = element.ref;
                i += element.nullRun;
            } else {
                graph_.elements[base + static_cast<std::size_t>(i)] = element.ref;
                ++i;
            }
        }
        return {id, static_cast<std::uint32_t>(at)};
    }

    // Leaves the values in the input and only notes where they are: first is a byte offset here,
    // while for a record array it is an index into graph.elements.
    ObjectRef primitiveArray(std::size_t at) {
        const char* what = "an array record";
        const std::int32_t id = objectId(what);
        const std::size_t lengthAt = pos_;
        const std::int32_t length = i32(what);
        if (length < 0) fail(lengthAt, "negative array length " + std::to_string(length));
        const std::size_t typeAt = pos_;
        const std::uint8_t primitive = u8(what);
        if (primitive != static_cast<std::uint8_t>(PrimitiveType::Single) &&
            primitive != static_cast<std::uint8_t>(PrimitiveType::Int32))
            fail(typeAt, "array of " + typeCode("primitive type", primitive, primitiveTypeName(primitive)) +
                             "; save files use Single and Int32 arrays");
        // Both accepted types are four bytes wide. Dividing what is left avoids overflowing the
        // product: with 10 bytes left, 2 elements pass and 3 do not.
        if (static_cast<std::size_t>(length) > left() / 4)
            fail(lengthAt, "array length " + std::to_string(length) + " needs " +
                               std::to_string(static_cast<std::uint64_t>(length) * 4) + " bytes, " +
                               std::to_string(left()) + " left");
        Object object;
        object.kind = ObjectKind::PrimitiveArray;
        object.primitive = static_cast<PrimitiveType>(primitive);
        object.id = id;
        object.offset = static_cast<std::uint32_t>(at);
        object.first = static_cast<std::uint32_t>(pos_);
        object.count = static_cast<std::uint32_t>(length);
        define(object);
        pos_ += static_cast<std::size_t>(length) * 4;
        return {id, static_cast<std::uint32_t>(at)};
    }

    std::span<const std::uint8_t> bytes_;
    const Schema& schema_;
    ObjectGraph& graph_;
    // Offset of the next unread byte; it only moves forward and never passes the end of bytes_.
    std::size_t pos_ = 0;
    // Elements that further record arrays may still claim. Primitive arrays do not draw on it,
    // since each of their elements takes up real bytes.
    std::size_t elementBudget_;
    // Library id to full assembly name; the names are views into bytes_.
    std::unordered_map<std::int32_t, std::string_view> libraries_;
    std::unordered_map<std::int32_t, std::uint16_t> metadata_;  // class record id -> class index
};

}  // namespace

// Replaces whatever the graph held. On false, error is set and the graph may hold the part read so
// far, so use it only after true. On success error is left untouched. Only Failure is caught;
// other exceptions, such as a failed allocation, pass through.
bool parseStream(std::span<const std::uint8_t> bytes, const Schema& schema, ObjectGraph& graph, ReadError& error) {
    graph = ObjectGraph();
    // Checked before parsing because objects and refs keep offsets, starts and counts in 32 bits.
    if (bytes.size() > UINT32_MAX) {
        error = {0, "stream larger than 4 GiB"};
        return false;
    }
    graph.bytes = bytes;
    // An object record takes at least five bytes, its type byte and a four-byte id, so n bytes
    // define at most n / 5 objects. For 100 bytes this asks for 22, enough for ids 0 to 20 with
    // one to spare.
    graph.reserveIds(bytes.size() / 5 + 2);
    try {
        Parser(bytes, schema, graph).run();
        return true;
    } catch (const Failure& failure) {
        error.offset = failure.offset;
        error.reason = failure.reason;
        return false;
    }
}

}  // namespace rc::storage::nrbf
