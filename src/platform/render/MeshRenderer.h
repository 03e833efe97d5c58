#pragma once
// MeshRenderer: draws its node's mesh with its materials. The component's enabled flag shows and
// hides it; the node's layer decides which cameras see it (Camera::cullingMask).
//
// Culling uses the mesh's bounds: call Mesh::recalculateBounds after editing vertices (the
// procedural builders do). A mesh with vertices but empty bounds is never culled.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderRegistry.h"

namespace rc {

class MeshRenderer : public Component, public Registered<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh(std::move(mesh)) { materials.push_back(std::move(material)); }

    MeshPtr mesh;
    // The mesh is drawn once per material (a second material overlays the first, e.g. a decal).
    std::vector<MaterialPtr> materials;
    bool castShadows = true;
    // May be merged with its neighbours' meshes into one draw (StaticBatching): set for renderers
    // that never move. `inStaticBatch` tells that a merged mesh draws it now (set by the batching).
    bool staticBatching = false;
    bool inStaticBatch = false;

    MaterialPtr material() const { return materials.empty() ? nullptr : materials.front(); }
    void setMaterial(MaterialPtr m) {
        if (materials.empty()) materials.push_back(std::move(m));
        else materials.front() = std::move(m);
    }
    // World-space box around the mesh (empty when there is no mesh).
    Bounds worldBounds() const;
};

}  // namespace rc
