#pragma once
// Live render components of one kind, so the renderer visits them without walking the scene tree.
// A component joins in its constructor and leaves in its destructor; whether it is drawn is decided
// when it is visited (enabled, active in the hierarchy, not destroyed).
//
// The list holds the Registered<T> base of each component: it is filled while the component is
// still being built, when it may not yet be used as a T. Iterating hands out T pointers.
#include <cstddef>
#include <vector>

namespace rc {

template <class Derived>
class Registered;

template <class T>
class RenderRegistry {
public:
    using Base = Registered<T>;

    class Iterator {
    public:
        explicit Iterator(typename std::vector<Base*>::const_iterator it) : it_(it) {}
        T* operator*() const { return static_cast<T*>(*it_); }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return it_ != o.it_; }

    private:
        typename std::vector<Base*>::const_iterator it_;
    };
    struct Range {
        const std::vector<Base*>* items;
        Iterator begin() const { return Iterator(items->begin()); }
        Iterator end() const { return Iterator(items->end()); }
        std::size_t size() const { return items->size(); }
    };

    // Every live component of the kind, in no particular order. Do not create or destroy
    // components of the kind while iterating.
    static Range all() { return {&items()}; }

private:
    friend class Registered<T>;
    static void add(Base* item, std::size_t& slot) {
        slot = items().size();
        items().push_back(item);
    }
    static void remove(std::size_t slot) {
        auto& v = items();
        v[slot] = v.back();
        v[slot]->registrySlot_ = slot;
        v.pop_back();
    }
    static std::vector<Base*>& items() {
        static std::vector<Base*> list;
        return list;
    }
};

// Base of registered components: `class Camera : public Component, public Registered<Camera>`.
template <class Derived>
class Registered {
protected:
    Registered() { RenderRegistry<Derived>::add(this, registrySlot_); }
    ~Registered() { RenderRegistry<Derived>::remove(registrySlot_); }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    friend class RenderRegistry<Derived>;
    std::size_t registrySlot_ = 0;
};

}  // namespace rc
