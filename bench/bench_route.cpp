// Route level: one frame of "route1" with every script, signal, the signal panel and route control
// live (the AI train beside the start, the player's consist placed), and the block test the scripts
// run each tick on a six-unit consist.
#include <benchmark/benchmark.h>

#include "content/Scenes.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "builder/trainBuilder.h"
#include "scenario/routeControl.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

void BM_RouteFrame(benchmark::State& state) {
    Log::setQuiet(true);
    Random::seed(7);
    Runtime rt;
    content::registerScenes(rt);
    rt.loadSceneNow("route1");
    rt.runFrames(30);
    if (trainBuilder* b = trainBuilder::oo) b->spawnTrain();
    rt.runFrames(60);
    for (auto _ : state) rt.tick(1.0 / 30.0);
    state.counters["trains"] = gpControl::oo ? static_cast<double>(gpControl::oo->trains.size()) : 0.0;
}
BENCHMARK(BM_RouteFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BlockTest(benchmark::State& state) {
    Runtime rt;
    TrainPtr t = train::create();
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create("unit");
        n->setPosition(Vec3(0.f, 0.f, -20.f * static_cast<float>(i)));
        trainUnit* u = n->addComponent<trainUnit>();
        u->unitsTrain = t;
        t->addUnit(u);
    }
    Node* a = Node::create("A");
    Node* b = Node::create("B");
    b->setPosition(Vec3(0.f, 0.f, -300.f));
    for (auto _ : state) {
        benchmark::DoNotOptimize(routeControl::trainIsInsideBlock(t.get(), a, b));
        benchmark::DoNotOptimize(routeControl::trainIsOutsideBlock(t.get(), a, b));
    }
}
BENCHMARK(BM_BlockTest);

}  // namespace

BENCHMARK_MAIN();
