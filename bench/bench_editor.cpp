// The track editor's connection search. The search builds the selected piece once per candidate
// free end, in search mode, each attempt spread over frames; these measure one attempt (a 90 degree
// arc of radius 300 bent toward a reachable end) and a whole search for a piece with 50 candidate
// ends. The per-frame figure is what a search adds to a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "content/level/Level.h"
#include "content/track/TrackContent.h"
#include "game/LayoutEditor.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

using namespace rc;

namespace {

constexpr double kFrame = 1.0 / 30.0;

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

struct Scene {
    Runtime rt;
    LayoutEditor* editor = nullptr;
    TrackPeace* piece = nullptr;

    Scene() {
        Log::setQuiet(true);
        editor = content::createLayoutEditor(Node::create("GameManagers"));
        editor->TEL = 1000;
        editor->lm_TrackIC = 0;
        // The plain under the track (a piece over nothing counts as built in the air).
        Node* ground = Node::create("Terrain");
        ground->setPosition(Vec3(0.f, -1.6f, 0.f));
        ground->addComponent<BoxCollider>()->size = Vec3(3000.f, 2.f, 3000.f);
        Node* n = instantiate(*Prefabs::find(content::kTrackPeacePrefab), Vec3(0.f), math::identity());
        piece = n->getComponent<TrackPeace>();
        piece->radius = 300.f;
        piece->pathAngle = 90.f;
        piece->direction = -1;
        rt.runFrames(2);
    }

    // Runs frames until the piece has finished generating; returns the longest frame (seconds).
    double settle(int* frames) {
        double longest = 0;
        *frames = 0;
        do {
            const auto t0 = std::chrono::steady_clock::now();
            rt.tick(kFrame);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            ++*frames;
        } while (piece->generating && *frames < 1000);
        return longest;
    }
};

// Where a 90 degree right arc of radius 300 from the origin (heading +z) ends; the end met there
// continues the arc, heading +x.
Vec3 arcEnd() { return Vec3(300.f, 0.f, 300.f); }

// One attempt toward an end the arc can reach (range 0) or cannot (range 1: 40 m inside the
// circle, where the check fails and the piece is built in full with its renderers off).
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
    double longest = 0;
    int frames = 0, total = 0, approved = 0;
    for (auto _ : state) {
        ed.approvedTrackConnectros.clear();
        scene.piece->connPoint = target;
        scene.piece->connect = true;
        ed.RebuildSelectedTrackPeace();
        longest = std::max(longest, scene.settle(&frames));
        total += frames;
        approved += static_cast<int>(ed.approvedTrackConnectros.size());
    }
    state.counters["frames"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["approved"] = benchmark::Counter(approved, benchmark::Counter::kAvgIterations);
    state.counters["longestFrame_ms"] = longest * 1000.0;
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
    double longest = 0;
    int frames = 0, approved = 0;
    for (auto _ : state) {
        ed.ClearSelection();
        ed.SelectTrack(*scene.piece);
        int f = 0;
        do {
            const auto t0 = std::chrono::steady_clock::now();
            scene.rt.tick(kFrame);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            ++f;
        } while ((ed.searching() || scene.piece->generating) && f < 10000);
        frames += f;
        approved += static_cast<int>(ed.approvedTrackConnectros.size());
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["approved"] = benchmark::Counter(approved, benchmark::Counter::kAvgIterations);
    state.counters["longestFrame_ms"] = longest * 1000.0;
}
BENCHMARK(BM_WholeSearch50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
