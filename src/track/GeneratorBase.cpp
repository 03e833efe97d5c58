/*
 * Describes the base mesh to the shared bend and merge functions through kKind, and supplies the
 * normals step that kKind points to.
 */
#include "track/GeneratorBase.h"

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "track/PathPoint.h"
#include "track/TrackMeshGeneration.h"
#include "track/TrackPeace.h"

namespace rc {

namespace {
// Pairs a template vertex with the anchor it lands on; vertex 11 goes to anchor 5, the last of
// six.
constexpr VertexAnchor kTable[] = {{1, 0}, {3, 1}, {5, 2}, {7, 3}, {9, 4}, {11, 5}};
const TrackMeshKind kKind{
    "Mesh_Base", &PathPoint::meshBase, &PathPoint::vPointsBase, kTable, std::size(kTable),
    &TrackElement::baseObj, /*copyUVs*/ true, /*addRenderer*/ true, &GeneratorBase::AssignSameSmoothingGroup,
    /*finishSetsNormals*/ true};
}  // namespace

const TrackMeshKind& GeneratorBase::kind() { return kKind; }

void GeneratorBase::MoveVertices() {
    bendTrackSegments(pathPoints, kKind);
    CombineMeshes();
}

void GeneratorBase::CombineMeshes() { mergeTrackSegments(pathPoints, trackPeace.get(), kKind); }

void GeneratorBase::AssignSameSmoothingGroup(Mesh* mesh) {
    if (!mesh) {
        Log::warning("Mesh is null.");
        return;
    }
    std::vector<Vec3> normals(mesh->vertices.size(), Vec3(0.f));
    const auto& v = mesh->vertices;
    const auto& t = mesh->triangles;
    // An incomplete last triple is ignored: with 7 indices, the loop stops after two triangles.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const std::uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
        if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
        Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
        const float length = glm::length(n);
        // A triangle with almost no area gets a zero normal, which avoids dividing by a length
        // near zero.
        n = length > 1e-5f ? n / length : Vec3(0.f);
        normals[a] = n;
        normals[b] = n;
        normals[c] = n;
    }
    // Vertices that no valid triangle uses keep the zero normal.
    mesh->normals = std::move(normals);
    mesh->markChanged();
}

}  // namespace rc
