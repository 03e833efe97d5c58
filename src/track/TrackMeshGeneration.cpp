#include "track/TrackMeshGeneration.h"

#include <memory>

#include "platform/core/Node.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "track/MeshHolder.h"
#include "track/PathPoint.h"
#include "track/TrackElement.h"

namespace rc {

namespace {
constexpr const char* kClosingPointName = "PathPointExtra";

Vec3 transform(const Mat4& m, Vec3 v) { return Vec3(m * Vec4(v, 1.f)); }
}  // namespace

void bendTrackSegments(const std::vector<Ref<PathPoint>>& points, const TrackMeshKind& kind) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        PathPoint* point = points[i].get();
        PathPoint* next = points[i + 1].get();
        if (!point || !next) continue;
        TrackSegment& segment = point->*kind.segment;
        if (!segment.present()) continue;
        const std::span<const Vec3> anchors = next->*kind.anchors;

        const std::vector<Vec3>& authored = segment.mesh->vertices;
        std::vector<Vec3> bent = authored;
        // From the next point's frame into this point's (the segment's) frame, once for all of the
        // segment's trailing vertices.
        const Mat4 toSegment = point->node().worldToLocalMatrix() * next->node().localToWorldMatrix();
        for (std::size_t k = 0; k < kind.tableSize; ++k) {
            const VertexAnchor& pair = kind.table[k];
            const auto vertex = static_cast<std::size_t>(pair.vertex);
            const auto anchor = static_cast<std::size_t>(pair.anchor);
            if (anchor >= anchors.size() || vertex >= bent.size()) continue;
            bent[vertex] = transform(toSegment, anchors[anchor]);
        }
        // A span several times the authored length gets the drawn-only part again at every
        // authored length along it, toward the next point.
        segment.decorationCopies = 0;
        if (segment.authoredLength > 0.f && segment.decorationVertices() > 0) {
            const Vec3 toNext = transform(toSegment, Vec3(0.f));
            const float span = glm::length(toNext);
            const int copies = static_cast<int>(span / segment.authoredLength + 0.1f) - 1;
            if (copies > 0) {
                const Vec3 pitch = toNext / span * segment.authoredLength;
                const std::size_t first = segment.solidVertices;
                bent.reserve(authored.size() + static_cast<std::size_t>(copies) * segment.decorationVertices());
                for (int c = 1; c <= copies; ++c)
                    for (std::size_t v = first; v < authored.size(); ++v) bent.push_back(authored[v] + pitch * static_cast<float>(c));
                segment.decorationCopies = static_cast<std::uint32_t>(copies);
            }
        }
        // The bent segment is only ever read by the merge, which computes normals and bounds for
        // the whole piece, so none are computed here.
        segment.bent = std::move(bent);
    }
}

Node* mergeTrackSegments(const std::vector<Ref<PathPoint>>& points, TrackElement* piece, const TrackMeshKind& kind) {
    std::vector<PathPoint*> sources;
    sources.reserve(points.size());
    std::size_t vertexCount = 0, indexCount = 0, solidVertexCount = 0, solidIndexCount = 0;
    bool partlySolid = false;
    for (const Ref<PathPoint>& p : points) {
        PathPoint* point = p.get();
        if (!point) continue;
        if (point->node().name() == kClosingPointName) break;
        const TrackSegment& segment = point->*kind.segment;
        if (!segment.present()) continue;
        sources.push_back(point);
        vertexCount += segment.vertices().size();
        indexCount += segment.mesh->triangles.size()
                       + segment.decorationCopies * (segment.mesh->triangles.size() - segment.solidIndices);
        partlySolid = partlySolid || segment.partlySolid();
        solidVertexCount += segment.partlySolid() ? segment.solidVertices : segment.vertices().size();
        solidIndexCount += segment.partlySolid() ? segment.solidIndices : segment.mesh->triangles.size();
    }

    auto merged = std::make_shared<Mesh>();
    merged->vertices.reserve(vertexCount);
    merged->triangles.reserve(indexCount);
    if (kind.copyUVs) merged->uv.reserve(vertexCount);
    // Vertex colours (sleepers against ballast) come along when every segment has them.
    bool copyColors = !sources.empty();
    for (PathPoint* point : sources) {
        const TrackSegment& segment = point->*kind.segment;
        copyColors = copyColors && segment.mesh->colors.size() == segment.mesh->vertices.size();
    }
    if (copyColors) merged->colors.reserve(vertexCount);
    MeshPtr solid;
    if (partlySolid) {
        solid = std::make_shared<Mesh>();
        solid->vertices.reserve(solidVertexCount);
        solid->triangles.reserve(solidIndexCount);
    }

    for (PathPoint* point : sources) {
        const TrackSegment& segment = point->*kind.segment;
        const Mesh& mesh = *segment.mesh;
        const std::vector<Vec3>& vertices = segment.vertices();
        const Mat4& toWorld = point->node().localToWorldMatrix();
        const auto offset = static_cast<std::uint32_t>(merged->vertices.size());
        for (const Vec3& v : vertices) merged->vertices.push_back(transform(toWorld, v));
        // The template's own vertices, then the copies of its drawn-only part (see the bend).
        const std::size_t n = mesh.vertices.size();
        const std::size_t first = segment.solidVertices;
        const auto firstCopied = static_cast<std::ptrdiff_t>(first);
        if (kind.copyUVs) {
            const std::size_t authored = std::min(mesh.uv.size(), n);
            merged->uv.insert(merged->uv.end(), mesh.uv.begin(), mesh.uv.begin() + static_cast<std::ptrdiff_t>(authored));
            merged->uv.resize(merged->uv.size() + n - authored, Vec2(0.f));
            for (std::uint32_t c = 0; c < segment.decorationCopies; ++c) {
                if (mesh.uv.size() == n) merged->uv.insert(merged->uv.end(), mesh.uv.begin() + firstCopied, mesh.uv.end());
                else merged->uv.resize(merged->uv.size() + n - first, Vec2(0.f));
            }
        }
        if (copyColors) {
            merged->colors.insert(merged->colors.end(), mesh.colors.begin(), mesh.colors.end());
            for (std::uint32_t c = 0; c < segment.decorationCopies; ++c)
                merged->colors.insert(merged->colors.end(), mesh.colors.begin() + firstCopied, mesh.colors.end());
        }
        for (std::uint32_t index : mesh.triangles) merged->triangles.push_back(index + offset);
        for (std::uint32_t c = 0; c < segment.decorationCopies; ++c) {
            const auto copyOffset = static_cast<std::uint32_t>(offset + n + c * (n - first) - first);
            for (std::size_t t = segment.solidIndices; t < mesh.triangles.size(); ++t)
                merged->triangles.push_back(mesh.triangles[t] + copyOffset);
        }

        if (solid) {
            const bool part = segment.partlySolid();
            const std::size_t solidVertices = part ? std::min<std::size_t>(segment.solidVertices, vertices.size()) : vertices.size();
            const std::size_t solidIndices = part ? segment.solidIndices : mesh.triangles.size();
            const auto solidOffset = static_cast<std::uint32_t>(solid->vertices.size());
            solid->vertices.insert(solid->vertices.end(), merged->vertices.begin() + offset,
                                   merged->vertices.begin() + offset + static_cast<std::ptrdiff_t>(solidVertices));
            for (std::size_t t = 0; t + 3 <= solidIndices && t + 3 <= mesh.triangles.size(); t += 3) {
                const std::uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
                if (a >= solidVertices || b >= solidVertices || c >= solidVertices) continue;
                solid->triangles.insert(solid->triangles.end(), {a + solidOffset, b + solidOffset, c + solidOffset});
            }
        }
    }
    merged->recalculateNormals();
    merged->recalculateBounds();
    if (kind.finishMesh) kind.finishMesh(merged.get());
    merged->markChanged();
    if (solid) {
        solid->recalculateBounds();
        solid->markChanged();
    }

    Node* result = Node::create(kind.resultName);
    MeshHolder* holder = result->addComponent<MeshHolder>(merged);
    holder->solidMesh = solid;
    if (kind.addRenderer) {
        MaterialPtr material = sources.empty() ? nullptr : (sources.front()->*kind.segment).material;
        MeshRenderer* renderer = result->addComponent<MeshRenderer>(merged, material);
        renderer->setEnabled(false);
    }
    for (PathPoint* point : sources) (point->*kind.segment).release();

    if (piece) {
        piece->*kind.pieceField = result;
        result->setParent(&piece->node(), true);
    }
    return result;
}

}  // namespace rc
