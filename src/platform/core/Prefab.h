#pragma once
// Prefabs: named factories that build a node tree, with a descriptor of the template values other
// code reads without instantiating (a unit's price and half length, a scenery object's icon ...).
//
//   Prefabs::add("coach", buildCoach, UnitDescriptor{...});
//   Node* n = instantiate(*Prefabs::find("coach"), pos, rot);
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace rc {

class Node;

class Prefab {
public:
    using Factory = std::function<Node*(Node* parent)>;
    Prefab(std::string name, Factory factory, std::any descriptor)
        : name_(std::move(name)), factory_(std::move(factory)), descriptor_(std::move(descriptor)) {}

    const std::string& name() const { return name_; }
    template <class D>
    const D* descriptor() const { return std::any_cast<D>(&descriptor_); }
    // Builds the tree under `parent` (or as a root); callers normally use instantiate().
    Node* build(Node* parent) const { return factory_(parent); }

private:
    std::string name_;
    Factory factory_;
    std::any descriptor_;
};

class Prefabs {
public:
    // Registers (or replaces) a prefab; the returned pointer stays valid for the process.
    static const Prefab* add(const std::string& name, Prefab::Factory factory, std::any descriptor = {});
    static const Prefab* find(const std::string& name);
    static std::vector<const Prefab*> all();
};

// Builds a prefab at a world pose. onCreate of its components runs once the whole tree exists.
Node* instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Node* parent = nullptr);
Node* instantiate(const Prefab& prefab, Node* parent = nullptr);

}  // namespace rc
