/*
 * Gives every terrain tree a collider object and clears trees by editing a copy of the terrain's
 * instance array. A removal pass takes the copy, changes entries through the index each Tree
 * carries, and writes the copy back once at the end, so removeTree depends on the copy having been
 * taken first. Beside the colliders it keeps a ground grid of tree feet, which lets a radius query
 * skip physics where no tree is near. Removing a tree updates the copy, the grid and the scene
 * object together.
 */
#include "editor/TreeManager.h"

#include <cmath>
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
constexpr float kCellSize = 16.f;     // metres of the ground grid the standing trees are kept in

Node* plainTreeCollider() {
    Node* n = Node::create("Tree");
    n->setTag(Tree::kTag);
    n->setLayer(Physics::kIgnoreRaycastLayer);
    CapsuleCollider* capsule = n->addComponent<CapsuleCollider>();
    capsule->radius = kTrunkRadius;
    capsule->height = kTrunkHeight;
    // Centred 3 metres up, half the height, so the trunk stands on the node's origin instead of
    // being sunk halfway into the ground.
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
    // The editor's terrain, when there is one, replaces the one set on this component. This has to
    // come first, because the count and the colliders below both read it.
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
        // A template without a Tree component still gets one, since the index has to be stored on
        // it.
        if (!tree) tree = n->addComponent<Tree>();
        tree->id = static_cast<int>(i);
        colliders_.emplace_back(tree);
    }
    // Cells are keyed from node positions, the same source removeTree reads. Floor keeps negative
    // coordinates apart: x = -5 falls in cell -1, where truncation would put it in cell 0 together
    // with x = 5.
    cells_.clear();
    for (const Ref<Tree>& tree : colliders_) {
        const Vec3 p = tree->node().position();
        cells_[cellKey(static_cast<int>(std::floor(p.x / kCellSize)), static_cast<int>(std::floor(p.z / kCellSize)))].push_back(p);
    }
}

std::int64_t TreeManager::cellKey(int x, int z) {
    // x fills the high half and z the low half. The detour through an unsigned type stops a
    // negative z from sign-extending over x: (1, -1) gives 0x00000001FFFFFFFF.
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(z));
}

bool TreeManager::treeNear(Vec3 point, float radius) const {
    // Generous: any collider shape of the template fits within this of its tree's foot sideways.
    const float reach = radius + 2.f * kTrunkRadius + 1.f;
    // With the 3 metre track clearance, reach is 3 + 1.2 + 1 = 5.2. A point at x = 14 spans 8.8 to
    // 19.2 and so looks at columns 0 and 1.
    const int x0 = static_cast<int>(std::floor((point.x - reach) / kCellSize)), x1 = static_cast<int>(std::floor((point.x + reach) / kCellSize));
    const int z0 = static_cast<int>(std::floor((point.z - reach) / kCellSize)), z1 = static_cast<int>(std::floor((point.z + reach) / kCellSize));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const auto it = cells_.find(cellKey(x, z));
            if (it == cells_.end()) continue;
            for (const Vec3& foot : it->second) {
                const float dx = foot.x - point.x, dz = foot.z - point.z;
                // Height is ignored, so a hit only means that the physics query is worth running.
                if (dx * dx + dz * dz <= reach * reach) return true;
            }
        }
    return false;
}

void TreeManager::takeInstances() {
    const Terrain* t = terrainComponent();
    treeInstances = t ? t->treeInstances() : std::vector<TreeInstance>{};
}

void TreeManager::writeBack() {
    if (Terrain* t = terrainComponent()) t->setTreeInstances(treeInstances);
}

void TreeManager::removeTree(Tree& tree) {
    // An index outside the copy is skipped, which includes every index when there was no terrain
    // to take it from.
    if (tree.id >= 0 && tree.id < static_cast<int>(treeInstances.size()))
        treeInstances[static_cast<std::size_t>(tree.id)].position = kRemovedPosition;
    const Vec3 p = tree.node().position();
    const auto cell = cells_.find(cellKey(static_cast<int>(std::floor(p.x / kCellSize)), static_cast<int>(std::floor(p.z / kCellSize))));
    if (cell != cells_.end()) std::erase_if(cell->second, [&](const Vec3& foot) { return foot == p; });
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
    if (!treeNear(point, radius)) return;
    std::vector<Collider*> found;
    Physics::overlapSphere(point, radius, found, kMaxTreesPerSphere);
    // Trees are gathered before any is destroyed, so no collider pointer in `found` is read after
    // its object is gone. A tree listed twice through two colliders is handled by the null check
    // below.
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
