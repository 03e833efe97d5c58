#pragma once
// SinglePeaceGenerator: what the five single-segment generators share. Each builds one mesh
// segment between two cross-sections of anchor nodes, once, when its node starts, and shows it on
// that node (a MeshHolder and a MeshRenderer with `material`). The vertices are the anchors' world
// positions, the first section's anchors in order and then the second's, so the node carrying the
// generator is meant to sit at the world origin without rotation or scale. Moving an anchor later
// does not change the mesh.
//
// The members differ only in their layout (mesh name, anchors per section, triangles, normals and
// UVs), which each gives through layout().
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rc {

class MeshHolder;
class MeshRenderer;
class Node;

class SinglePeaceGenerator : public Component {
public:
    // Unused by the generation; kept as the members declare it.
    struct Triangle {
        int v1, v2, v3;
        Triangle(int a, int b, int c) : v1(a), v2(b), v3(c) {}
    };

    struct Layout {
        const char* meshName;
        int anchorsPerSection;
        std::vector<int> triangles;  // vertex index triples
        std::vector<Vec3> normals;   // one per vertex; empty: recalculated from the triangles
        std::vector<Vec2> uvs;       // one per vertex; empty: none
    };

    std::vector<Ref<Node>> vPointsR1;  // the first cross-section's anchors
    std::vector<Ref<Node>> vPointsR2;  // the second cross-section's anchors
    MaterialPtr material;
    // Filled at start.
    Ref<MeshHolder> meshFilter;
    Ref<MeshRenderer> meshRenderer;
    MeshPtr mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<Vec2> uv;  // stays empty: the UVs are built in a local array

    void onStart() override;
    // The member's layout.
    virtual const Layout& layout() const = 0;
    const char* meshName() const { return layout().meshName; }

protected:
    void generate();
};

}  // namespace rc
