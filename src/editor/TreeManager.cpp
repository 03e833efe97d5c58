#include "editor/TreeManager.h"

#include <string>

#include "editor/Tree.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "track/TrackElement.h"

namespace rc {
namespace {

// A trunk-sized trigger on "Ignore Raycast": queries over all layers (tree clearing, the scenery
// box) find it, while taps, the track's ray tests and its conflict layers pass it by; trains and
// the player walk through it.
constexpr float kTrunkRadius = 0.6f;  // metres
constexpr float kTrunkHeight = 6.f;   // metres

Node* plainTreeCollider() {
    Node* n = Node::create("Tree");
    n->setTag(Tree::kTag);
    n->setLayer(Physics::kIgnoreRaycastLayer);
    CapsuleCollider* capsule = n->addComponent<CapsuleCollider>();
    capsule->radius = kTrunkRadius;
    capsule->height = kTrunkHeight;
    capsule->center = Vec3(0.f, kTrunkHeight * 0.5f, 0.f);
    capsule->setTrigger(true);
    n->addComponent<Tree>();
    return n;
}

}  // namespace

Terrain* TreeManager::terrainComponent() const {
    Node* n = terrain.get();
    return n ? n->getComponent<Terrain>() : nullptr;
}

void TreeManager::onStart() {
    if (const TrackSpawner* editor = TrackSpawner::instance; editor && editor->terrain) terrain = editor->terrain;
    Log::info("Tree Count: " + std::to_string(CountTrees()));
    CreateTreeColliders();
}

int TreeManager::CountTrees() const {
    const Terrain* t = terrainComponent();
    return t ? t->treeInstanceCount() : 0;
}

void TreeManager::CreateTreeColliders() {
    const Terrain* t = terrainComponent();
    if (!t) return;
    const std::vector<TreeInstance>& trees = t->treeInstances();
    colliders_.clear();
    colliders_.reserve(trees.size());
    CreationBatch batch;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const Vec3 at = t->treeWorldPosition(trees[i]);
        Node* n = treeColliderPrefab ? instantiate(*treeColliderPrefab, at, math::identity()) : plainTreeCollider();
        if (!treeColliderPrefab) n->setPose(at, math::identity());
        Tree* tree = n->getComponent<Tree>();
        if (!tree) tree = n->addComponent<Tree>();
        tree->id = static_cast<int>(i);
        colliders_.emplace_back(tree);
    }
}

void TreeManager::takeInstances() {
    const Terrain* t = terrainComponent();
    treeInstances = t ? t->treeInstances() : std::vector<TreeInstance>{};
}

void TreeManager::writeBack() {
    if (Terrain* t = terrainComponent()) t->setTreeInstances(treeInstances);
}

void TreeManager::removeTree(Tree& tree) {
    if (tree.id >= 0 && tree.id < static_cast<int>(treeInstances.size()))
        treeInstances[static_cast<std::size_t>(tree.id)].position = kRemovedPosition;
    // At once: the next query in the same frame (the next path point, the next object) must not
    // find it again.
    destroyNow(&tree.node());
}

void TreeManager::RemoveTreesFromTrack(TrackElement& te) {
    takeInstances();
    for (const Ref<Node>& p : te.pathPoints)
        if (const Node* point = p.get()) RemoveTreesWithinRadius(point->position(), kTrackClearance);
    writeBack();
}

void TreeManager::RemoveTreesWithinRadius(Vec3 point, float radius) {
    std::vector<Collider*> found;
    Physics::overlapSphere(point, radius, found, kMaxTreesPerSphere);
    std::vector<Ref<Tree>> trees;
    for (Collider* collider : found)
        if (collider->node().compareTag(Tree::kTag))
            if (Tree* tree = collider->node().getComponent<Tree>()) trees.emplace_back(tree);
    for (const Ref<Tree>& tree : trees)
        if (Tree* t = tree.get()) removeTree(*t);
}

void TreeManager::RemoveTreeList(const std::vector<Ref<Tree>>& trees) {
    takeInstances();
    for (const Ref<Tree>& tree : trees)
        if (Tree* t = tree.get()) removeTree(*t);
    writeBack();
}

int TreeManager::aliveTrees() const {
    const Terrain* t = terrainComponent();
    if (!t) return 0;
    int alive = 0;
    for (const TreeInstance& tree : t->treeInstances()) alive += tree.position.y > -1.f ? 1 : 0;
    return alive;
}

}  // namespace rc
