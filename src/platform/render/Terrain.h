#pragma once
// Terrain: a height field with trees painted on it. The node's position is the terrain's corner; it
// spans `size().x` metres along +x and `size().z` along +z, and heights run from the node's y to
// y + size().y. Trees are instances of a few prototypes, drawn instanced; their positions are
// normalised to the terrain (each coordinate 0..1 across the size), the way tree clearing edits them.
//
// The surface is a flat-shaded mesh coloured by height and slope, rebuilt when the heights change.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderRegistry.h"

namespace rc {

struct TreeInstance {
    Vec3 position{0.f};   // normalised to the terrain, 0..1 per axis (y: fraction of size().y)
    float widthScale = 1.f;
    float heightScale = 1.f;
    float rotation = 0.f;  // yaw, degrees
    Vec4 color{1.f};       // tint
    int prototypeIndex = 0;
};

struct TreePrototype {
    MeshPtr mesh;  // origin at the foot of the trunk
    MaterialPtr material;
    float boundingRadius = 0.f;  // metres around the mesh origin at scale 1; 0: from the mesh bounds
};

class Terrain : public Component, public Registered<Terrain> {
public:
    Terrain();

    // `resolution` samples per side (at least 2), heights 0..1 row by row along +x, rows along +z.
    void setHeights(int resolution, Vec3 size, std::vector<float> heights01);
    int resolution() const { return resolution_; }
    Vec3 size() const { return size_; }
    float height01(int x, int z) const;

    // World height of the surface under a world point (x, z clamped to the terrain's edges), exactly
    // on the drawn triangles.
    float sampleHeight(Vec3 worldPosition) const;
    // Upward unit normal of the drawn triangle under a world point.
    Vec3 sampleNormal(Vec3 worldPosition) const;

    std::vector<TreePrototype> treePrototypes;
    const std::vector<TreeInstance>& treeInstances() const { return trees_; }
    void setTreeInstances(std::vector<TreeInstance> trees);
    int treeInstanceCount() const { return static_cast<int>(trees_.size()); }
    std::uint64_t treeVersion() const { return treeVersion_; }
    // World position of a tree's foot: normalised position times the size, plus the corner.
    Vec3 treeWorldPosition(const TreeInstance& tree) const;
    // A position normalised to the terrain from a world point (the inverse).
    Vec3 normalizedPosition(Vec3 world) const;

    // Surface colours, chosen per triangle.
    Vec4 grassColor{0.42f, 0.56f, 0.26f, 1.f};
    Vec4 dryGrassColor{0.60f, 0.62f, 0.33f, 1.f};
    Vec4 rockColor{0.52f, 0.48f, 0.44f, 1.f};
    float rockSlope = 35.f;  // degrees: steeper triangles show rock
    MaterialPtr material;    // flat-shaded by default

    // The drawn surface in the node's local space (rebuilt after setHeights).
    const MeshPtr& mesh() const { return mesh_; }

private:
    void rebuildMesh();
    Vec3 localVertex(int x, int z) const;

    int resolution_ = 0;
    Vec3 size_{0.f};
    std::vector<float> heights_;
    std::vector<TreeInstance> trees_;
    std::uint64_t treeVersion_ = 1;
    MeshPtr mesh_;
};

}  // namespace rc
