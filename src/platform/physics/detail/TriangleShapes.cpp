/*
 * Builds Bullet triangle-mesh shapes, either on the spot or ahead of time on a few worker threads.
 * A prebuild request copies the mesh's triangles into a Build shared by the entry list and the
 * worker queue; a worker fills in the shape and signals, and the taker waits for that signal and
 * moves the shape out. The entry list has no lock, so requests and takes must stay on one thread,
 * while the queue and the result and flags of a build are guarded by the workers' mutex.
 */
#include "platform/physics/detail/TriangleShapes.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/physics/MeshShapePrebuild.h"
#include "platform/physics/detail/World.h"

namespace rc::physics_detail {

TriangleShape buildTriangleShape(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& triangles, Vec3 scale) {
    TriangleShape result;
    auto data = std::make_unique<btTriangleMesh>(true, false);
    data->preallocateVertices(static_cast<int>(vertices.size()));
    data->preallocateIndices(static_cast<int>(triangles.size()));
    const std::size_t vertexCount = vertices.size();
    int added = 0;
    // An incomplete last triangle is ignored: with 7 indices the loop runs for t = 0 and 3 and the
    // seventh index is never read.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const btVector3 a = toBt(vertices[i0] * scale), b = toBt(vertices[i1] * scale), d = toBt(vertices[i2] * scale);
        // The squared cross product is the square of twice the area, so this drops triangles under
        // about 5e-10 square units, measured after scaling.
        if ((b - a).cross(d - a).length2() < 1e-18) continue;  // degenerate
        data->addTriangle(a, b, d, false);
        ++added;
    }
    if (added == 0) return result;
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data.get(), true);
    shape->setMargin(0);
    // The shape keeps a pointer to the mesh data. Moving the unique_ptr leaves the data at the
    // same address, and the result must keep both together.
    result.data = std::move(data);
    result.shape = std::move(shape);
    return result;
}

namespace {

// One build: its own copy of the triangles, and the shape once a worker has made it.
struct Build {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> triangles;
    Vec3 scale{1.f};
    TriangleShape result;
    bool done = false;       // guarded by Workers::mutex
    bool cancelled = false;  // guarded by Workers::mutex: nobody will take it
};

// A few threads that build shapes in the order they were asked for.
class Workers {
public:
    std::mutex mutex;
    std::condition_variable finished;

    static Workers& instance() {
        static Workers workers;
        return workers;
    }

    void push(std::shared_ptr<Build> build) {
        {
            std::lock_guard lock(mutex);
            queue_.push_back(std::move(build));
        }
        work_.notify_one();
    }

    ~Workers() {
        {
            std::lock_guard lock(mutex);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

private:
    Workers() {
        const unsigned cores = std::thread::hardware_concurrency();
        // One core is left for the main thread, within 1 to 3 workers: 2 cores give 1 worker, 4 or
        // more give 3, and an unknown count (0) gives 1.
        const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Stopping wins over queued work: builds still waiting are dropped, and only one
            // already running is finished before the join.
            if (stop_) return;
            std::shared_ptr<Build> build = std::move(queue_.front());
            queue_.pop_front();
            if (build->cancelled) continue;
            // The lock is released for the slow part so that requests and other workers go on.
            // Once popped, the triangle copies belong to this worker alone.
            lock.unlock();
            TriangleShape shape = buildTriangleShape(build->vertices, build->triangles, build->scale);
            build->vertices = {};
            build->triangles = {};
            lock.lock();
            build->result = std::move(shape);
            build->done = true;
            finished.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::deque<std::shared_ptr<Build>> queue_;
    std::condition_variable work_;
    bool stop_ = false;
};

// A build waiting to be taken. Holding the mesh keeps its address from being reused by another
// mesh while the entry lives.
struct Entry {
    MeshPtr mesh;
    std::uint64_t version;
    Vec3 scale;
    std::shared_ptr<Build> build;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

void cancel(Entry& entry) {
    Workers& workers = Workers::instance();
    std::lock_guard lock(workers.mutex);
    entry.build->cancelled = true;
    // A finished shape nobody takes is freed here, on the main thread.
    entry.build->result = {};
}

// Drops the builds that can no longer be taken: their mesh is held by nothing else, or it has
// changed since.
void prune() {
    std::vector<Entry>& list = entries();
    std::erase_if(list, [](Entry& e) {
        // A use count of 1 is the entry's own reference, so nobody else could still ask for this
        // shape.
        const bool stale = e.mesh.use_count() <= 1 || e.mesh->version() != e.version;
        if (stale) cancel(e);
        return stale;
    });
}

}  // namespace

TriangleShape takeTriangleShape(const MeshPtr& mesh, Vec3 scale) {
    std::vector<Entry>& list = entries();
    const auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.mesh == mesh; });
    if (it != list.end()) {
        // The entry leaves the list before it is checked, so a build for an old version or another
        // scale is discarded too.
        Entry entry = std::move(*it);
        list.erase(it);
        if (entry.version == mesh->version() && entry.scale == scale) {
            Workers& workers = Workers::instance();
            std::unique_lock lock(workers.mutex);
            workers.finished.wait(lock, [&] { return entry.build->done; });
            return std::move(entry.build->result);
        }
        cancel(entry);
    }
    return buildTriangleShape(mesh->vertices, mesh->triangles, scale);
}

}  // namespace rc::physics_detail

namespace rc {

void MeshShapePrebuild::start(const MeshPtr& mesh, Vec3 scale) {
    using namespace physics_detail;
    prune();
    if (!mesh || mesh->triangleCount() == 0) return;
    std::vector<Entry>& list = entries();
    for (const Entry& e : list)
        if (e.mesh == mesh && e.version == mesh->version() && e.scale == scale) return;
    auto build = std::make_shared<Build>();
    // The worker reads this copy, so the mesh may be edited while the build runs.
    build->vertices = mesh->vertices;
    build->triangles = mesh->triangles;
    build->scale = scale;
    list.push_back(Entry{mesh, mesh->version(), scale, build});
    Workers::instance().push(std::move(build));
}

std::size_t MeshShapePrebuild::waiting() {
    physics_detail::prune();
    return physics_detail::entries().size();
}

}  // namespace rc
