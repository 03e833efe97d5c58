#pragma once
// Static batching: the meshes of renderers that never move (generated track) merged per material
// into one mesh for each cell of a ground grid, so a layout of hundreds of pieces costs a few
// draws per cell instead of several per piece.
//
// A renderer takes part when its `staticBatching` is set, it is active and enabled, and it draws
// one opaque material. Renderers that share a cell (by the centre of their world bounds), a
// material, a layer and shadow casting form a group; a group of two or more is drawn as one merged
// mesh in world coordinates, and its renderers are skipped by the render queue on their own (their
// `inStaticBatch` is set). A group is merged anew when one of its renderers changes: its mesh or
// mesh version, material, pose, layer, shadow casting, or whether it is shown. A renderer given a
// material of its own (a selected piece) thus leaves its group and, alone with that material in its
// cell, is drawn on its own.
//
// The render queue refreshes the groups at the start of every camera queue it builds; merged
// meshes that a refresh replaces stay alive until the refresh after, so queues built in between
// still point at live meshes.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rc {

class MeshRenderer;

struct StaticBatch {
    MeshPtr mesh;          // merged, world coordinates
    MaterialPtr material;
    int layer = 0;
    bool castShadows = true;
    std::size_t renderers = 0;
};

class StaticBatching {
public:
    // Edge of a batching cell on the ground (x and z), metres.
    static constexpr float kCellSize = 160.f;

    // Brings the groups up to date with the renderers.
    static void refresh();
    // The merged groups as of the last refresh.
    static const std::vector<const StaticBatch*>& batches();
    // Groups merged by the last refresh (for tests and benchmarks).
    static std::size_t lastMerged();
};

}  // namespace rc
