// Track piece generation from parameters to finished meshes and colliders (the generation routine
// over its frames, conflict test included, on a flat height field like the level's plain), the physics side of it alone (the
// collision shapes of a finished piece rebuilt), and one connection-search attempt.
#include <benchmark/benchmark.h>

#include "content/track/TrackContent.h"
#include "editor/TrackSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Terrain.h"
#include "track/MeshHolder.h"
#include "track/TrackConnector.h"
#include "track/TrackElement.h"
#include "track/TrackPeace.h"

using namespace rc;

namespace {
struct World {
    Runtime rt;
    TrackSpawner* editor;
    TrackPeace* piece;

    World() {
        Log::setQuiet(true);
        content::registerTrackContent();
        editor = content::createTrackEditorState();
        // The ground is the level's kind: a height field with its mesh collider, here a plain
        // 0.6 m below the rail tops (4 km a side, 129 samples per side).
        Node* ground = Node::create("Terrain");
        ground->setPosition(Vec3(-2000.f, -0.6f, -2000.f));
        Terrain* terrain = ground->addComponent<Terrain>();
        terrain->setHeights(129, Vec3(4000.f, 60.f, 4000.f), std::vector<float>(129 * 129, 0.f));
        ground->addComponent<MeshCollider>()->mesh = terrain->mesh();
        editor->terrain = ground;
        piece = instantiate(*Prefabs::find(content::kTrackPeacePrefab), Vec3(0.f), math::identity())->getComponent<TrackPeace>();
        rt.tick(1.0 / 30.0);
    }
    void shape(float distance, float angle, float radius, int direction) {
        editor->tpDistance = distance;
        editor->tpAngle = angle;
        editor->tpRadius = radius;
        editor->tpDirection = direction;
    }
    // One whole generation, up to the frame whose end destroys its segments.
    void generate() {
        piece->BuildTrackPeace();
        while (piece->generating) rt.tick(1.0 / 30.0);
        rt.tick(1.0 / 30.0);
    }
};

void report(benchmark::State& state, const World& w) {
    state.counters["points"] = static_cast<double>(w.piece->pathPoints.size());
    state.counters["conflict"] = w.editor->cantPlaceTrack ? 1 : 0;
    std::size_t triangles = 0;
    for (const Ref<Node>* object : {&w.piece->trackObj, &w.piece->railObj, &w.piece->railgrabObj, &w.piece->baseObj})
        if (Node* n = object->get())
            if (MeshCollider* c = n->getComponent<MeshCollider>(); c && c->mesh) triangles += c->mesh->triangleCount();
    state.counters["colliderTriangles"] = static_cast<double>(triangles);
}

void BM_GenerateStraight200m(benchmark::State& state) {
    World w;
    w.shape(200.f, 0.f, 200.f, 0);
    for (auto _ : state) w.generate();
    report(state, w);
}

void BM_GenerateArc90R300(benchmark::State& state) {
    World w;
    w.shape(200.f, 90.f, 300.f, -1);
    for (auto _ : state) w.generate();
    report(state, w);
}

// The collision shapes of a finished 90 degree R 300 arc built anew (what the physics world spends
// of a generation).
void BM_CollidersArc90R300(benchmark::State& state) {
    World w;
    w.shape(200.f, 90.f, 300.f, -1);
    w.generate();
    std::vector<MeshCollider*> colliders;
    for (const Ref<Node>* object : {&w.piece->trackObj, &w.piece->railObj, &w.piece->railgrabObj, &w.piece->baseObj})
        if (MeshCollider* c = (*object)->getComponent<MeshCollider>()) colliders.push_back(c);
    std::size_t triangles = 0;
    for (MeshCollider* c : colliders) triangles += c->mesh->triangleCount();
    for (auto _ : state) {
        for (MeshCollider* c : colliders) c->mesh->markChanged();
        Physics::syncTransforms();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

// The search asks whether the end of a 90 degree R 300 arc can be reached: no meshes are built.
void BM_ConnectionSearchAttempt(benchmark::State& state) {
    World w;
    w.shape(200.f, 0.f, 300.f, 0);
    Node* root = Node::create("Target");
    TrackElement* element = root->addComponent<TrackElement>();
    Node* cn = Node::create("Connector", root);
    cn->setPose(Vec3(300.f, 0.f, 300.f), math::angleAxis(90.f, math::up));
    TrackConnector* target = cn->addComponent<TrackConnector>();
    target->trackElement = element;
    target->btn_Connect = Node::create("btn_Connect", cn);
    element->connectors = {target};
    w.piece->connectorSearch = true;
    for (auto _ : state) {
        w.piece->connPoint = target;
        w.piece->connect = true;
        w.generate();
        w.editor->approvedTrackConnectros.clear();
    }
}
}  // namespace

BENCHMARK(BM_GenerateStraight200m)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateArc90R300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollidersArc90R300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectionSearchAttempt)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
