#include "platform/core/Prefab.h"

#include <memory>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

namespace rc {
namespace {
std::map<std::string, std::unique_ptr<Prefab>>& registry() {
    static std::map<std::string, std::unique_ptr<Prefab>> r;
    return r;
}
}  // namespace

const Prefab* Prefabs::add(const std::string& name, Prefab::Factory factory, std::any descriptor) {
    auto& slot = registry()[name];
    // A prefab registered again keeps its address, so the pointers handed out before (unit
    // libraries, a scene save's templates) stay valid and build the new version.
    if (slot) *slot = Prefab(name, std::move(factory), std::move(descriptor));
    else slot = std::make_unique<Prefab>(name, std::move(factory), std::move(descriptor));
    return slot.get();
}

const Prefab* Prefabs::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second.get();
}

std::vector<const Prefab*> Prefabs::all() {
    std::vector<const Prefab*> out;
    // The map is ordered, so the result is sorted by name.
    for (auto& [name, p] : registry()) out.push_back(p.get());
    return out;
}

Node* instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Node* parent) {
    // The batch outlives setPose, so onCreate already sees the final world pose.
    CreationBatch batch;
    Node* node = prefab.build(parent);
    if (node) node->setPose(position, rotation);
    return node;
}

Node* instantiate(const Prefab& prefab, Node* parent) {
    CreationBatch batch;
    return prefab.build(parent);
}

}  // namespace rc
