#pragma once
// The classes a stream may contain, with their members in stream order. The writer takes a class's
// metadata from here; the reader refuses any class, member list or member type that differs.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/storage/nrbf/NrbfFormat.h"

namespace rc::storage::nrbf {

struct MemberLayout {
    std::string_view name;
    BinaryType type = BinaryType::Primitive;
    // Primitive: the value's type; PrimitiveArray: the element type.
    PrimitiveType primitive = PrimitiveType::None;
    // Class: the declared type as the stream names it, brackets included for arrays ("save+SavedTU[]").
    std::string_view typeName = {};
};

struct ClassLayout {
    std::string_view name;  // as the stream names it, outer class first ("save+SavedTU")
    std::span<const MemberLayout> members;
};

struct Schema {
    // The library is matched by its simple name, the part of the assembly name before the first comma,
    // without regard to ASCII case, so that a stream written by another version of the module, or one
    // that spells the name in other case, still reads.
    std::string_view librarySimpleName;
    std::string_view libraryFullName;  // what the writer records
    std::span<const ClassLayout> classes;

    // Index into classes, or -1.
    int find(std::string_view className) const {
        for (std::size_t i = 0; i < classes.size(); ++i)
            if (classes[i].name == className) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace rc::storage::nrbf
