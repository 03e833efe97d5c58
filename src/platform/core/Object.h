#pragma once
// Base of every scene object (nodes and components) and the weak handle Ref<T>.
//
// Every Object owns a slot in one process-wide table. A Ref holds (slot, generation); destroying the
// object bumps the slot's generation, so every Ref to it reads empty from then on, and a slot reused
// by a later object cannot be mistaken for the old one.
#include <cstdint>
#include <type_traits>

namespace rc {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // Resolves a (slot, generation) pair; null when the object is gone.
    static Object* resolve(std::uint32_t slot, std::uint32_t generation);
    // Objects alive in the table (for leak checks in tests).
    static std::size_t liveCount();

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

// Weak handle to a Node or Component. Reads empty once its target is destroyed (at the end of the
// frame of `destroy`, or at once for `destroyNow`). Copyable, comparable, cheap.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            slot_ = static_cast<const Object*>(target)->slot();
            generation_ = static_cast<const Object*>(target)->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        Object* object = Object::resolve(slot_, generation_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() { slot_ = 0; generation_ = 0; }

    // Two handles are equal when they name the same live target, or are both empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 = never set; live generations start at 1
};

}  // namespace rc
