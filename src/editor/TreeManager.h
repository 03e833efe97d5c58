#pragma once
// TreeManager: tree clearing. Terrain trees are instances painted on the terrain without colliders
// of their own; on its first frame the manager gives each one a collider object (`Tree`) so that
// overlap queries find it, and it removes the trees along committed track, along all track after a
// load and under placed scenery. A removed tree stays in the terrain's array (moved far below the
// ground), so the index every collider object carries keeps addressing its own tree.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Terrain.h"

namespace rc {

class Node;
class Prefab;
class Tree;
class TrackElement;

class TreeManager : public Component {
public:
    static inline TreeManager* instance = nullptr;
    static constexpr float kTrackClearance = 3.f;   // metres round each centre-line point of track
    static constexpr int kMaxTreesPerSphere = 6;     // colliders one sphere query takes at most
    // Where a removed tree goes, normalised to the terrain: far below the ground.
    inline static const Vec3 kRemovedPosition{0.f, -3000.f, 0.f};

    Ref<Node> terrain;                      // the world's terrain (the track editor's, at start)
    const Prefab* treeColliderPrefab = nullptr;  // the Tree template; a plain trunk capsule without one

    void onCreate() override { instance = this; }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void onStart() override;

    void RemoveTreesFromTrack(TrackElement& te);
    void RemoveTreeList(const std::vector<Ref<Tree>>& trees);

    int CountTrees() const;
    void CreateTreeColliders();
    // Works on the working copy as last taken; the caller writes it back.
    void RemoveTreesWithinRadius(Vec3 point, float radius);

    // Trees still standing (not moved below the ground).
    int aliveTrees() const;
    int colliderCount() const { return static_cast<int>(colliders_.size()); }

private:
    // Whether a standing tree's collider may reach within `radius` of `point` (a cheap look at
    // the trees near it that spares the physics query where there are none).
    bool treeNear(Vec3 point, float radius) const;
    static std::int64_t cellKey(int x, int z);
    Terrain* terrainComponent() const;
    void removeTree(Tree& tree);
    void takeInstances();
    void writeBack();

    std::vector<TreeInstance> treeInstances;
    std::vector<Ref<Tree>> colliders_;
    // Standing trees by ground cell (kCellSize metres square): their feet, by cell key.
    std::unordered_map<std::int64_t, std::vector<Vec3>> cells_;
};

}  // namespace rc
