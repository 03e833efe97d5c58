/*
 * Tests whether a scenery object fits where it stands, and settles it into the scene once placed.
 * The test and the tree clearing query the same box around the node, but CheckIntersection()
 * changes nothing.
 */
#include "editor/MapObject.h"

#include "editor/ObjectSpawner.h"
#include "editor/Tree.h"
#include "editor/TreeManager.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace rc {

// Meant to run once per object, as a second call would list it twice.
void MapObject::SetUpMapObject() {
    if (ObjectSpawner* placer = ObjectSpawner::instance) placer->mapObjects.emplace_back(this);
    for (const Ref<Collider>& c : colliders)
        if (Collider* collider = c.get()) collider->setEnabled(true);
    ClearTrees();
}

void MapObject::ClearTrees() {
    const std::vector<Collider*> found = Physics::overlapBox(node().position(), olbobExtents);
    std::vector<Ref<Tree>> trees;
    for (Collider* collider : found)
        if (collider->node().compareTag(Tree::kTag))
            if (Tree* tree = collider->node().getComponent<Tree>()) trees.emplace_back(tree);
    if (TreeManager* manager = TreeManager::instance) manager->RemoveTreeList(trees);
}

bool MapObject::CheckIntersection() const {
    const Node* self = &node();
    for (Collider* collider : Physics::overlapBox(node().position(), olbobExtents)) {
        Node& n = collider->node();
        // Trees do not block because placing clears them. The object's own colliders are known by
        // their root, so this node must itself be a root.
        if (n.name() == "Terrain" || n.compareTag(Tree::kTag) || n.root() == self) continue;
        return true;
    }
    return false;
}

}  // namespace rc
