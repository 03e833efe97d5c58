// The track editor's connection search. The search builds the selected piece once per candidate
// free end, in search mode, each attempt spread over frames; these measure one attempt (a 90 degree
// arc of radius 300 bent toward a reachable end) and a whole search for a piece with 50 candidate
// ends. The per-frame figure is what a search adds to a frame. A 30-piece layout laid by a script of
// editor operations gives the longest frame of building a layout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>

#include "content/level/Level.h"
#include "content/track/TrackContent.h"
#include "game/LayoutEditor.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Terrain.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

using namespace rc;

namespace {

constexpr double kFrame = 1.0 / 30.0;

// The main thread's own CPU time, seconds: a frame that waits for a worker (collision shapes are
// built off the main thread) counts that wait in its wall time, not here.
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One frame, keeping the longest wall and CPU times seen.
struct FrameTimes {
    double wall = 0, cpu = 0;
    void tick(Runtime& rt) {
        const double c0 = threadCpu();
        const auto t0 = std::chrono::steady_clock::now();
        rt.tick(kFrame);
        wall = std::max(wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        cpu = std::max(cpu, threadCpu() - c0);
    }
    void report(benchmark::State& state) const {
        state.counters["longestFrame_ms"] = wall * 1000.0;
        state.counters["longestFrameCpu_ms"] = cpu * 1000.0;
    }
};

// An element with one free end at a pose (what the search looks at).
TrackConnector* freeEnd(LayoutEditor& editor, Vec3 position, float yaw) {
    Node* n = Node::create("End");
    auto* te = n->addComponent<TrackElement>();
    Node* cn = Node::create("Connector", n);
    cn->setPose(position, math::angleAxis(yaw, math::up));
    auto* c = cn->addComponent<TrackConnector>();
    c->trackElement = te;
    te->connectors = {c};
    editor.trackElementList.push_back(te);
    return c;
}

// The level's kind of ground: a flat height field 0.6 m below the rail tops with its mesh
// collider, centred on the origin, about 31 m between samples.
Node* plain(float size) {
    Node* ground = Node::create("Terrain");
    ground->setPosition(Vec3(-0.5f * size, -0.6f, -0.5f * size));
    Terrain* terrain = ground->addComponent<Terrain>();
    const int samples = static_cast<int>(size / 31.25f) + 1;
    terrain->setHeights(samples, Vec3(size, 60.f, size), std::vector<float>(static_cast<std::size_t>(samples * samples), 0.f));
    ground->addComponent<MeshCollider>()->mesh = terrain->mesh();
    return ground;
}

struct Scene {
    Runtime rt;
    LayoutEditor* editor = nullptr;
    TrackPeace* piece = nullptr;

    explicit Scene(float groundSize = 3000.f) {
        Log::setQuiet(true);
        editor = content::createLayoutEditor(Node::create("GameManagers"));
        editor->TEL = 1000;
        editor->lm_TrackIC = 0;
        // The plain under the track (a piece over nothing counts as built in the air).
        editor->terrain = plain(groundSize);
        Node* n = instantiate(*Prefabs::find(content::kTrackPeacePrefab), Vec3(0.f), math::identity());
        piece = n->getComponent<TrackPeace>();
        piece->radius = 300.f;
        piece->pathAngle = 90.f;
        piece->direction = -1;
        rt.runFrames(2);
    }

    // Runs frames until the piece has finished generating.
    void settle(int* frames, FrameTimes& times) {
        *frames = 0;
        do {
            times.tick(rt);
            ++*frames;
        } while (piece->generating && *frames < 1000);
    }
};

// Where a 90 degree right arc of radius 300 from the origin (heading +z) ends; the end met there
// continues the arc, heading +x.
Vec3 arcEnd() { return Vec3(300.f, 0.f, 300.f); }

// One attempt toward an end the arc can reach (range 0) or cannot (range 1: 40 m inside the
// circle, where the check fails; either way the attempt is decided without building meshes).
void BM_SearchAttempt(benchmark::State& state) {
    Scene scene;
    const Vec3 at = state.range(0) == 0 ? arcEnd() : arcEnd() + Vec3(0.f, 0.f, -40.f);
    TrackConnector* target = freeEnd(*scene.editor, at, 90.f);
    LayoutEditor& ed = *scene.editor;
    ed.selectedTE = scene.piece;
    ed.selectedTP = scene.piece;
    ed.tpRadius = 300.f;
    ed.tpAngle = 90.f;
    ed.tpDirection = -1;
    scene.piece->connectorSearch = true;
    FrameTimes times;
    int frames = 0, total = 0, approved = 0;
    for (auto _ : state) {
        ed.approvedTrackConnectros.clear();
        scene.piece->connPoint = target;
        scene.piece->connect = true;
        ed.RebuildSelectedTrackPeace();
        scene.settle(&frames, times);
        total += frames;
        approved += static_cast<int>(ed.approvedTrackConnectros.size());
    }
    state.counters["frames"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["approved"] = benchmark::Counter(approved, benchmark::Counter::kAvgIterations);
    times.report(state);
}
BENCHMARK(BM_SearchAttempt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WholeSearch50(benchmark::State& state) {
    Scene scene;
    // Fifty ends within reach: half on the arc's circle (reachable), half off to the side.
    for (int i = 0; i < 50; ++i) {
        const float a = (15.f + 1.5f * static_cast<float>(i)) * math::kDegToRad;
        const Vec3 onCircle(300.f - 300.f * std::cos(a), 0.f, 300.f * std::sin(a));
        const Vec3 p = i % 2 == 0 ? onCircle : onCircle + Vec3(-40.f, 0.f, 0.f);
        freeEnd(*scene.editor, p, a * math::kRadToDeg);
    }
    LayoutEditor& ed = *scene.editor;
    FrameTimes times;
    int frames = 0, approved = 0;
    for (auto _ : state) {
        ed.ClearSelection();
        ed.SelectTrack(*scene.piece);
        int f = 0;
        do {
            times.tick(scene.rt);
            ++f;
        } while ((ed.searching() || scene.piece->generating) && f < 10000);
        frames += f;
        approved += static_cast<int>(ed.approvedTrackConnectros.size());
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["approved"] = benchmark::Counter(approved, benchmark::Counter::kAvgIterations);
    times.report(state);
}
BENCHMARK(BM_WholeSearch50)->Unit(benchmark::kMillisecond);

// A layout of 30 pieces laid by a script of editor operations, as a player would: each new piece
// spawned on the last one's free end (which selects it and runs its connection search), shaped from
// the panel (straights and gentle arcs either way) and rebuilt. The longest frame is what the
// player would see stutter.
void BM_ScriptedLayout30(benchmark::State& state) {
    struct Shape {
        float distance, angle, radius;
        int direction;
    };
    constexpr Shape kScript[] = {{40.f, 0.f, 300.f, 0}, {40.f, 15.f, 300.f, 1}, {60.f, 0.f, 300.f, 0}, {40.f, 15.f, 300.f, -1},
                                 {30.f, 0.f, 300.f, 0}, {40.f, 10.f, 200.f, -1}, {50.f, 0.f, 300.f, 0}, {40.f, 10.f, 200.f, 1}};
    constexpr int kPieces = 30;
    FrameTimes times;
    int frames = 0, built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Ground far enough for the whole line (its collider is ready before the timing resumes).
        auto scene = std::make_unique<Scene>(8000.f);
        LayoutEditor& ed = *scene->editor;
        state.ResumeTiming();
        auto settle = [&] {
            int f = 0;
            do {
                times.tick(scene->rt);
                ++f;
            } while ((ed.searching() || (ed.selectedTP && ed.selectedTP->generating)) && f < 1000);
            frames += f;
        };
        auto shape = [&](const Shape& s) {
            ed.tpDistance = s.distance;
            ed.tpAngle = s.angle;
            ed.tpRadius = s.radius;
            ed.tpDirection = s.direction;
            ed.tpGrade = 0.f;
            ed.RebuildSelectedTrackPeace();
            settle();
        };
        ed.SelectTrack(*scene->piece);
        settle();
        shape(kScript[0]);
        for (int i = 1; i < kPieces; ++i) {
            TrackPeace* last = ed.selectedTP.get();
            TrackConnector* end = last && last->connectors.size() > 1 ? last->connectors[1].get() : nullptr;
            if (!end) break;
            ed.SpawnNewTrackPeace(*end);
            settle();
            if (ed.selectedTP.get() == last) break;  // refused
            shape(kScript[static_cast<std::size_t>(i) % std::size(kScript)]);
        }
        ed.ClearSelection();
        settle();
        built += static_cast<int>(std::count_if(ed.trackElementList.begin(), ed.trackElementList.end(), [](const Ref<TrackElement>& e) {
            const auto* p = dynamic_cast<const TrackPeace*>(e.get());
            return p && p->trackObj;
        }));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["pieces"] = benchmark::Counter(built, benchmark::Counter::kAvgIterations);
    times.report(state);
}
BENCHMARK(BM_ScriptedLayout30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
