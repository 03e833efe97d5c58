#include "track/TrackMeshGeneration.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/Node.h"
#include "platform/physics/MeshShapePrebuild.h"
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

TrackMeshInput gatherTrackMeshInput(const std::vector<Ref<PathPoint>>& points) {
    TrackMeshInput in;
    in.points.reserve(points.size());
    in.toWorld.reserve(points.size());
    in.toLocal.reserve(points.size());
    in.closing = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        PathPoint* point = points[i].get();
        in.points.push_back(point);
        in.toWorld.push_back(point ? point->node().localToWorldMatrix() : Mat4(1.f));
        in.toLocal.push_back(point ? point->node().worldToLocalMatrix() : Mat4(1.f));
        if (point && in.closing == points.size() && point->node().name() == kClosingPointName) in.closing = i;
    }
    return in;
}

void bendTrackSegments(const TrackMeshInput& in, const TrackMeshKind& kind) {
    const std::vector<PathPoint*>& points = in.points;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        PathPoint* point = points[i];
        PathPoint* next = points[i + 1];
        if (!point || !next) continue;
        TrackSegment& segment = point->*kind.segment;
        if (!segment.present()) continue;
        const std::span<const Vec3> anchors = next->*kind.anchors;

        const std::vector<Vec3>& authored = segment.mesh->vertices;
        // From the next point's frame into this point's (the segment's) frame, once for all of the
        // segment's trailing vertices.
        const Mat4 toSegment = in.toLocal[i] * in.toWorld[i + 1];
        // A span several times the authored length gets the drawn-only part again at every
        // authored length along it, toward the next point.
        segment.decorationCopies = 0;
        int copies = 0;
        Vec3 pitch(0.f);
        if (segment.authoredLength > 0.f && segment.decorationVertices() > 0) {
            const Vec3 toNext = transform(toSegment, Vec3(0.f));
            const float span = glm::length(toNext);
            copies = static_cast<int>(span / segment.authoredLength + 0.1f) - 1;
            pitch = toNext / span * segment.authoredLength;
        }
        // Without copies the segment keeps its template: the merge places every trailing vertex
        // on the next point's anchor itself (the joint both segments share), and every other
        // vertex stays where it is authored.
        if (copies <= 0) {
            segment.bent = {};
            continue;
        }
        std::vector<Vec3> bent = authored;
        for (std::size_t k = 0; k < kind.tableSize; ++k) {
            const VertexAnchor& pair = kind.table[k];
            const auto vertex = static_cast<std::size_t>(pair.vertex);
            const auto anchor = static_cast<std::size_t>(pair.anchor);
            if (anchor >= anchors.size() || vertex >= bent.size()) continue;
            bent[vertex] = transform(toSegment, anchors[anchor]);
        }
        const std::size_t first = segment.solidVertices;
        bent.reserve(authored.size() + static_cast<std::size_t>(copies) * segment.decorationVertices());
        for (int c = 1; c <= copies; ++c)
            for (std::size_t v = first; v < authored.size(); ++v) bent.push_back(authored[v] + pitch * static_cast<float>(c));
        segment.decorationCopies = static_cast<std::uint32_t>(copies);
        // The bent segment is only ever read by the merge, which computes normals and bounds for
        // the whole piece, so none are computed here.
        segment.bent = std::move(bent);
    }
}

namespace {

// Where each template vertex sits at a joint: kNoJoint, or 2k for anchor k of the segment's own
// point (the leading cross-section), 2k + 1 for anchor k of the next point (the trailing one).
constexpr int kNoJoint = -1;

struct JointMap {
    const Mesh* mesh = nullptr;
    const Vec3* ownAnchors = nullptr;
    std::size_t ownCount = 0;
    std::size_t nextCount = 0;
    std::vector<int> joint;
};

bool sameJoints(const JointMap& map, const Mesh& mesh, std::span<const Vec3> own, std::size_t nextCount) {
    return map.mesh == &mesh && map.ownAnchors == own.data() && map.ownCount == own.size() && map.nextCount == nextCount;
}

void mapJoints(JointMap& map, const Mesh& mesh, std::span<const Vec3> own, std::size_t nextCount, const TrackMeshKind& kind) {
    map.mesh = &mesh;
    map.ownAnchors = own.data();
    map.ownCount = own.size();
    map.nextCount = nextCount;
    map.joint.assign(mesh.vertices.size(), kNoJoint);
    // A leading vertex is authored exactly on its point's anchor.
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
        for (std::size_t k = 0; k < own.size(); ++k)
            if (mesh.vertices[v] == own[k]) {
                map.joint[v] = static_cast<int>(2 * k);
                break;
            }
    for (std::size_t t = 0; t < kind.tableSize; ++t) {
        const auto vertex = static_cast<std::size_t>(kind.table[t].vertex);
        const auto anchor = static_cast<std::size_t>(kind.table[t].anchor);
        if (vertex < map.joint.size() && anchor < nextCount) map.joint[vertex] = static_cast<int>(2 * anchor + 1);
    }
}

// The world positions of every point's anchors, each computed once and shared by the two
// segments that meet there.
struct Sections {
    std::vector<const PathPoint*> point;
    std::vector<std::size_t> first;  // into `positions`
    std::vector<std::size_t> count;
    std::vector<Vec3> positions;

    std::size_t of(const PathPoint* p, std::span<const Vec3> anchors, const Mat4& toWorld) {
        if (!point.empty() && point.back() == p) return point.size() - 1;
        point.push_back(p);
        first.push_back(positions.size());
        count.push_back(anchors.size());
        for (const Vec3& a : anchors) positions.push_back(transform(toWorld, a));
        return point.size() - 1;
    }
    const Vec3* at(std::size_t section) const { return positions.data() + first[section]; }
};

constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

struct Source {
    PathPoint* point;
    std::size_t index;  // into the input's points
    std::size_t lead;
    std::size_t trail;  // kNoSection without a next point
};

// The solid triangles of a segment that go into the collider.
struct SolidPart {
    std::size_t vertices;  // vertices a solid triangle may use
    std::size_t indices;
    std::size_t coveredBegin, coveredEnd;
    bool operator==(const SolidPart&) const = default;
};

SolidPart solidPart(const TrackSegment& segment) {
    const bool part = segment.partlySolid();
    SolidPart p;
    p.vertices = part ? segment.solidVertices : segment.mesh->vertices.size();
    p.indices = part ? segment.solidIndices : segment.mesh->triangles.size();
    p.coveredBegin = std::min<std::size_t>(segment.coveredBegin, p.indices);
    p.coveredEnd = std::clamp<std::size_t>(segment.coveredEnd, p.coveredBegin, p.indices);
    return p;
}

template <class F>
void forSolidTriangles(const Mesh& mesh, const SolidPart& part, F&& f) {
    for (std::size_t t = 0; t + 3 <= part.indices && t + 3 <= mesh.triangles.size(); t += 3) {
        if (t >= part.coveredBegin && t < part.coveredEnd) continue;
        const std::uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a >= part.vertices || b >= part.vertices || c >= part.vertices) continue;
        f(a, b, c);
    }
}

// Which sections of a chain (consecutive cross-sections of one template, K anchors each) the
// collision mesh needs: a run between two kept sections is one straight extrusion, every section
// in it the first one moved along the run within a few float roundings of world coordinates.
std::vector<bool> keptSections(const Sections& sections, const std::vector<std::size_t>& chain, std::size_t K) {
    const std::size_t n = chain.size();
    std::vector<bool> kept(n, K == 0);
    kept.front() = kept.back() = true;
    if (K == 0) return kept;
    auto pos = [&](std::size_t i, std::size_t k) {
        const Vec3 p = sections.at(chain[i])[k];
        return glm::dvec3(p);
    };
    auto tolerance = [](const glm::dvec3& origin) { return 1e-5 + 1e-6 * glm::length(origin); };
    // A section that is not its predecessor moved (the two rotate against each other, as along an
    // arc) ends every run there.
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    std::size_t start = 0;
    for (std::size_t i = 1; i < n; ++i) {
        bool moved = i + 1 < n;
        if (moved) {
            const glm::dvec3 step = pos(i, 0) - pos(i - 1, 0);
            const double limit = tolerance(pos(i, 0));
            for (std::size_t k = 1; k < K && moved; ++k) moved = glm::length(pos(i, k) - pos(i - 1, k) - step) <= limit;
        }
        if (moved) continue;
        kept[i] = true;
        stack.emplace_back(start, i);
        start = i;
    }
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1) continue;
        const glm::dvec3 origin = pos(a, 0);
        const glm::dvec3 run = pos(b, 0) - origin;
        const double length2 = glm::dot(run, run);
        // The worst section: off the run (or behind the previous one), or a last section that is
        // not the first one moved.
        double worst = length2 > 1e-12 ? 0.0 : 1e30;
        std::size_t split = (a + b) / 2;
        double previous = 0.0;
        for (std::size_t i = a + 1; i <= b && worst < 1e30; ++i) {
            const double t = glm::dot(pos(i, 0) - origin, run) / length2;
            double error = (t <= previous || t > 1.0 + 1e-9) ? 1e30 : 0.0;
            previous = t;
            for (std::size_t k = 0; k < K && error < 1e30; ++k)
                error = std::max(error, glm::length(pos(i, k) - pos(a, k) - t * run));
            if (error > worst) {
                worst = error;
                split = i == b ? (a + b) / 2 : i;
            }
        }
        const bool tooLong = length2 > static_cast<double>(kMaxColliderRun) * kMaxColliderRun;
        const bool straight = worst <= tolerance(origin);
        if (!straight || tooLong) {
            if (straight) split = (a + b) / 2;
            kept[split] = true;
            stack.emplace_back(a, split);
            stack.emplace_back(split, b);
        }
    }
    return kept;
}

}  // namespace

TrackMeshes mergeTrackSegments(const TrackMeshInput& in, const TrackMeshKind& kind) {
    const std::vector<PathPoint*>& points = in.points;
    std::vector<Source> sources;
    sources.reserve(points.size());
    Sections sections;
    sections.point.reserve(points.size());
    sections.first.reserve(points.size());
    sections.count.reserve(points.size());
    std::size_t vertexCount = 0, indexCount = 0;
    for (std::size_t i = 0; i < in.closing; ++i) {
        PathPoint* point = points[i];
        if (!point) continue;
        const TrackSegment& segment = point->*kind.segment;
        if (!segment.present()) continue;
        Source source{point, i, sections.of(point, point->*kind.anchors, in.toWorld[i]), kNoSection};
        if (i + 1 < points.size())
            if (const PathPoint* next = points[i + 1]) source.trail = sections.of(next, next->*kind.anchors, in.toWorld[i + 1]);
        sources.push_back(source);
        vertexCount += segment.vertices().size();
        indexCount += segment.mesh->triangles.size()
                       + segment.decorationCopies * (segment.mesh->triangles.size() - segment.solidIndices);
    }

    auto merged = std::make_shared<Mesh>();
    merged->vertices.reserve(vertexCount);
    merged->triangles.reserve(indexCount);
    if (kind.copyUVs) merged->uv.reserve(vertexCount);
    // Vertex colours (sleepers against ballast) come along when every segment has them.
    bool copyColors = !sources.empty();
    for (const Source& source : sources) {
        const TrackSegment& segment = source.point->*kind.segment;
        copyColors = copyColors && segment.mesh->colors.size() == segment.mesh->vertices.size();
    }
    if (copyColors) merged->colors.reserve(vertexCount);

    // Per source: where its vertices start in the merged mesh, and whether all of its solid
    // triangles stand on joint vertices (then the collider shares its cross-sections).
    std::vector<std::uint32_t> offsets(sources.size());
    std::vector<bool> onJoints(sources.size(), false);
    std::vector<std::size_t> jointMaps(sources.size(), 0);  // into `maps`
    std::vector<JointMap> maps;

    for (std::size_t s = 0; s < sources.size(); ++s) {
        const Source& source = sources[s];
        const TrackSegment& segment = source.point->*kind.segment;
        const Mesh& mesh = *segment.mesh;
        const std::vector<Vec3>& vertices = segment.vertices();
        const Mat4& toWorld = in.toWorld[source.index];
        const std::size_t nextCount = source.trail == kNoSection ? 0 : sections.count[source.trail];
        const std::span<const Vec3> own = source.point->*kind.anchors;
        if (maps.empty() || !sameJoints(maps.back(), mesh, own, nextCount)) {
            maps.emplace_back();
            mapJoints(maps.back(), mesh, own, nextCount, kind);
        }
        const JointMap& map = maps.back();
        jointMaps[s] = maps.size() - 1;

        const auto offset = static_cast<std::uint32_t>(merged->vertices.size());
        offsets[s] = offset;
        const Vec3* lead = sections.at(source.lead);
        const Vec3* trail = source.trail == kNoSection ? nullptr : sections.at(source.trail);
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const int joint = v < map.joint.size() ? map.joint[v] : kNoJoint;
            if (joint == kNoJoint) merged->vertices.push_back(transform(toWorld, vertices[v]));
            else merged->vertices.push_back(((joint & 1) ? trail : lead)[joint >> 1]);
        }
        bool solidOnJoints = trail != nullptr;
        forSolidTriangles(mesh, solidPart(segment), [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            solidOnJoints = solidOnJoints && map.joint[a] != kNoJoint && map.joint[b] != kNoJoint && map.joint[c] != kNoJoint;
        });
        onJoints[s] = solidOnJoints;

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
    }

    // The collision mesh: chains of segments that meet at shared cross-sections, each cut into
    // its straight runs.
    auto solid = std::make_shared<Mesh>();
    for (std::size_t s = 0; s < sources.size();) {
        const TrackSegment& segment = sources[s].point->*kind.segment;
        const Mesh& mesh = *segment.mesh;
        const SolidPart part = solidPart(segment);
        if (!onJoints[s]) {
            // Vertices of its own: the merged ones.
            const auto solidOffset = static_cast<std::uint32_t>(solid->vertices.size());
            const std::size_t count = std::min<std::size_t>(part.vertices, merged->vertices.size() - offsets[s]);
            solid->vertices.insert(solid->vertices.end(), merged->vertices.begin() + offsets[s],
                                   merged->vertices.begin() + offsets[s] + static_cast<std::ptrdiff_t>(count));
            forSolidTriangles(mesh, part, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                if (a < count && b < count && c < count)
                    solid->triangles.insert(solid->triangles.end(), {a + solidOffset, b + solidOffset, c + solidOffset});
            });
            ++s;
            continue;
        }
        std::vector<std::size_t> chain{sources[s].lead, sources[s].trail};
        std::size_t e = s + 1;
        for (; e < sources.size() && onJoints[e] && jointMaps[e] == jointMaps[s] && sources[e].lead == sources[e - 1].trail
               && (sources[e].point->*kind.segment).mesh.get() == &mesh && solidPart(sources[e].point->*kind.segment) == part;
             ++e)
            chain.push_back(sources[e].trail);
        const JointMap& map = maps[jointMaps[s]];
        std::size_t K = map.ownCount;
        for (std::size_t section : chain) K = std::min(K, sections.count[section]);
        const std::vector<bool> kept = keptSections(sections, chain, K);
        std::uint32_t previous = 0;
        bool havePrevious = false;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (!kept[i]) continue;
            const auto base = static_cast<std::uint32_t>(solid->vertices.size());
            const Vec3* p = sections.at(chain[i]);
            solid->vertices.insert(solid->vertices.end(), p, p + sections.count[chain[i]]);
            if (havePrevious)
                forSolidTriangles(mesh, part, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                    auto vertex = [&](std::uint32_t v) {
                        const int joint = map.joint[v];
                        return static_cast<std::uint32_t>(((joint & 1) ? base : previous) + static_cast<std::uint32_t>(joint >> 1));
                    };
                    solid->triangles.insert(solid->triangles.end(), {vertex(a), vertex(b), vertex(c)});
                });
            previous = base;
            havePrevious = true;
        }
        s = e;
    }

    if (!kind.finishSetsNormals) merged->recalculateNormals();
    merged->recalculateBounds();
    if (kind.finishMesh) kind.finishMesh(merged.get());
    solid->recalculateBounds();
    TrackMeshes result;
    result.mesh = std::move(merged);
    result.solid = std::move(solid);
    if (!sources.empty()) result.material = (sources.front().point->*kind.segment).material;
    return result;
}

void startTrackShape(TrackMeshes& meshes) {
    if (meshes.shapeStarted) return;
    meshes.mesh->markChanged();
    meshes.solid->markChanged();
    // The piece's collider is made of it: its shape is built on a worker meanwhile.
    MeshShapePrebuild::start(meshes.solid);
    meshes.shapeStarted = true;
}

Node* finishTrackMeshes(TrackMeshes meshes, const TrackMeshInput& in, TrackElement* piece, const TrackMeshKind& kind) {
    startTrackShape(meshes);

    Node* result = Node::create(kind.resultName);
    MeshHolder* holder = result->addComponent<MeshHolder>(meshes.mesh);
    holder->solidMesh = meshes.solid;
    if (kind.addRenderer) {
        MeshRenderer* renderer = result->addComponent<MeshRenderer>(meshes.mesh, meshes.material);
        renderer->staticBatching = true;  // the piece never moves: drawn merged with its neighbours
        renderer->setEnabled(false);
    }
    if (piece) {
        piece->*kind.pieceField = result;
        result->setParent(&piece->node(), true);
    }
    return result;
}

void bendTrackSegments(const std::vector<Ref<PathPoint>>& points, const TrackMeshKind& kind) {
    bendTrackSegments(gatherTrackMeshInput(points), kind);
}

void releaseTrackSegments(const TrackMeshInput& in, const TrackMeshKind& kind) {
    for (std::size_t i = 0; i < in.closing; ++i)
        if (PathPoint* point = in.points[i]) (point->*kind.segment).release();
}

Node* mergeTrackSegments(const std::vector<Ref<PathPoint>>& points, TrackElement* piece, const TrackMeshKind& kind) {
    const TrackMeshInput in = gatherTrackMeshInput(points);
    TrackMeshes meshes = mergeTrackSegments(in, kind);
    releaseTrackSegments(in, kind);
    return finishTrackMeshes(std::move(meshes), in, piece, kind);
}

namespace {
// A few threads that build the meshes of one generation's kinds side by side while the main thread
// waits for them (the work of each kind touches only that kind's segments of the points, and reads
// poses gathered beforehand).
class MeshWorkers {
public:
    static MeshWorkers& get() {
        static MeshWorkers workers;
        return workers;
    }
    // Runs every job and returns when all are done. This thread takes the jobs no worker has
    // taken yet (all of them when there are no workers).
    void run(std::vector<std::function<void()>>& jobs) {
        if (jobs.empty()) return;
        if (threads_.empty()) {
            for (auto& job : jobs) job();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            for (std::function<void()>& job : jobs) queue_.push_back(&job);
            pending_ += jobs.size();
        }
        work_.notify_all();
        // Jobs nobody has taken yet are run here too.
        for (;;) {
            std::function<void()>* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                if (queue_.empty()) {
                    done_.wait(lock, [this] { return pending_ == 0; });
                    return;
                }
                job = queue_.front();
                queue_.pop_front();
            }
            (*job)();
            finishOne();
        }
    }

private:
    MeshWorkers() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = cores > 1 ? std::min(4u, cores - 1) : 0u;
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { loop(); });
    }
    ~MeshWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void loop() {
        for (;;) {
            std::function<void()>* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_ && queue_.empty()) return;
                job = queue_.front();
                queue_.pop_front();
            }
            (*job)();
            finishOne();
        }
    }
    void finishOne() {
        bool last = false;
        {
            std::lock_guard lock(mutex_);
            last = --pending_ == 0;
        }
        if (last) done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::function<void()>*> queue_;
    std::size_t pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};
}  // namespace

void buildTrackMeshes(const std::vector<Ref<PathPoint>>& points, TrackElement* piece, std::span<const TrackMeshKind* const> kinds) {
    const TrackMeshInput in = gatherTrackMeshInput(points);
    std::vector<TrackMeshes> built(kinds.size());
    std::vector<std::function<void()>> jobs;
    jobs.reserve(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k)
        jobs.emplace_back([&, k] {
            bendTrackSegments(in, *kinds[k]);
            built[k] = mergeTrackSegments(in, *kinds[k]);
            // The bent copies go on the thread that made them.
            releaseTrackSegments(in, *kinds[k]);
        });
    MeshWorkers::get().run(jobs);
    // The collision shapes are built on the physics world's workers, the largest first, so that
    // the last of them is ready soonest.
    std::vector<std::size_t> bySize(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) bySize[k] = k;
    std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
        return built[a].solid->triangles.size() > built[b].solid->triangles.size();
    });
    for (std::size_t k : bySize) startTrackShape(built[k]);
    for (std::size_t k = 0; k < kinds.size(); ++k) finishTrackMeshes(std::move(built[k]), in, piece, *kinds[k]);
}

}  // namespace rc
