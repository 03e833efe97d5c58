/*
 * Builds the mesh in one pass at start: onStart() finds or adds the holder and renderer, creates
 * an empty mesh, and generate() fills it from layout() and publishes it on both. The handles and
 * the mesh have to be set before generate() runs, since it writes through them. A short section or
 * an empty anchor logs a warning and returns before the mesh is touched or handed over.
 */
#include "track/SinglePeaceGenerator.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"
#include "track/MeshHolder.h"

namespace rc {

void SinglePeaceGenerator::onStart() {
    MeshHolder* holder = node().getComponent<MeshHolder>();
    if (!holder) holder = node().addComponent<MeshHolder>();
    MeshRenderer* renderer = node().getComponent<MeshRenderer>();
    if (!renderer) renderer = node().addComponent<MeshRenderer>();
    renderer->setMaterial(material);
    meshFilter = holder;
    meshRenderer = renderer;
    mesh = std::make_shared<Mesh>();
    generate();
}

void SinglePeaceGenerator::generate() {
    const Layout& shape = layout();
    const std::size_t perSection = static_cast<std::size_t>(shape.anchorsPerSection);
    if (vPointsR1.size() < perSection || vPointsR2.size() < perSection) {
        Log::warning(std::string(shape.meshName) + ": needs " + std::to_string(perSection) + " anchors in each section");
        return;
    }
    vertices.clear();
    // Second-section anchor i lands at index perSection + i, the numbering the layouts' triangles
    // rely on: with 6 anchors, vertex 6 is the second section's anchor 0. Anchors beyond
    // perSection are ignored.
    for (const auto* section : {&vPointsR1, &vPointsR2})
        for (std::size_t i = 0; i < perSection; ++i) {
            const Node* anchor = (*section)[i].get();
            if (!anchor) {
                Log::warning(std::string(shape.meshName) + ": an anchor is missing");
                vertices.clear();
                return;
            }
            vertices.push_back(anchor->position());
        }
    mesh->vertices = vertices;
    triangles = shape.triangles;
    mesh->triangles.assign(triangles.begin(), triangles.end());
    if (shape.normals.empty()) mesh->recalculateNormals();
    else mesh->normals = shape.normals;
    if (!shape.uvs.empty()) mesh->uv = shape.uvs;
    mesh->recalculateBounds();
    mesh->markChanged();
    if (MeshHolder* holder = meshFilter.get()) holder->mesh = mesh;
    if (MeshRenderer* renderer = meshRenderer.get()) renderer->mesh = mesh;
}

}  // namespace rc
