/*
 * Keeps the process-wide table that Ref reads: a new Object takes a slot, its destructor frees the
 * slot under a new generation, and resolve() compares generations. There is no locking, so objects
 * must stay on one thread.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace rc {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    Table& t = table();
    if (!t.freeSlots.empty()) {
        // A reused slot keeps the generation its last owner's destructor left.
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[slot_];
    assert(s.object == this && "object table corrupted: slot owned by another object");
    s.object = nullptr;
    // If slot 5 dies at generation 1, it moves to 2, so a Ref holding (5, 1) stays empty after
    // reuse.
    if (++s.generation == 0) s.generation = 1;  // 0 marks an unset Ref
    t.freeSlots.push_back(slot_);
    --t.live;
}

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
    Table& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::liveCount() { return table().live; }

}  // namespace rc
