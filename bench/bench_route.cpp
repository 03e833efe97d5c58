// The route level (level type 2 of the first level): its per-second work in one go (every route
// script's tick, route control's reverse check, the signal panel's two checks and the two AI
// drivers' throttle schedule, with the player driving the consist built at the start station and
// both AI trains on the line); one whole frame of the level with all of it live; and the block
// test the scripts run on a six-unit consist.
#include <benchmark/benchmark.h>

#include <vector>

#include "builder/trainBuilder.h"
#include "content/Scenes.h"
#include "game/DATA.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "scenario/ScenarioScript.h"
#include "scenario/aiTrainDriver.h"
#include "scenario/routeControl.h"
#include "scenario/signalUI.h"
#include "scenario/tcScenario.h"
#include "scenario/tcs_End1.h"
#include "scenario/tcs_Fork1.h"
#include "scenario/tcs_Siding1.h"
#include "scenario/tcs_StopAtStation.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

// The route level with the player's consist placed and driven, and both AI trains spawned.
void openRoute(Runtime& rt) {
    Log::setQuiet(true);
    Random::seed(7);
    content::registerScenes(rt);
    DATA::create()->lvlType = routeControl::kRouteLevel;
    rt.loadSceneNow("P2_0");
    rt.runFrames(30);
    if (trainBuilder* b = trainBuilder::oo) b->spawnTrain();
    rt.runFrames(30);
    gpControl* gp = gpControl::oo;
    if (gp && gp->trains.size() > 1)
        if (trainUnit* engine = gp->trains.back()->firstUnit()) gp->enterCab(engine);
    for (const char* spawner : {"hold_aiTrainSpawner", "siding_aiTrainSpawner"})
        for (const auto& root : rt.roots())
            if (Node* n = root->name() == spawner ? root.get() : root->findDeep(spawner)) {
                ScenarioScript::activateSpawner(n);
                break;
            }
    rt.runFrames(30);
}

template <class T>
std::vector<T*> all(Runtime& rt) {
    return rt.findObjectsOfType<T>();
}

// With range(0) 1 every script is put in its first block state (the player's lead unit and the AI
// driver given), so each tick runs its block tests on both consists, not only the start checks.
void BM_RouteSecondTick(benchmark::State& state) {
    Runtime rt;
    openRoute(rt);
    const std::vector<ScenarioScript*> scripts = all<ScenarioScript>(rt);
    const std::vector<aiTrainDriver*> drivers = all<aiTrainDriver>(rt);
    routeControl* route = routeControl::oo;
    signalUI* panel = signalUI::oo;
    if (!route || !panel || scripts.size() < 5 || drivers.size() < 2) {
        state.SkipWithError("the route level is incomplete");
        return;
    }
    if (state.range(0) == 1) {
        trainUnit* lead = ScenarioScript::playerLeadUnit();
        aiTrainDriver* ai = drivers.front();
        for (ScenarioScript* s : scripts) {
            if (auto* t = dynamic_cast<tcScenario*>(s)) t->plrTU = lead, t->aiTD = ai;
            if (auto* t = dynamic_cast<tcs_Siding1*>(s)) t->plrTU = lead, t->aiTD = ai;
            if (auto* t = dynamic_cast<tcs_Fork1*>(s)) t->plrTU = lead;
            if (auto* t = dynamic_cast<tcs_StopAtStation*>(s)) t->plrTU = lead;
            if (auto* t = dynamic_cast<tcs_End1*>(s)) t->plrTU = lead;
            s->state = 1;
        }
    }
    for (auto _ : state) {
        for (ScenarioScript* s : scripts) s->tick();
        route->checkReverse();
        panel->signalCheck();
        panel->slCheck();
        for (aiTrainDriver* d : drivers) d->controlTrain();
    }
    state.counters["scripts"] = static_cast<double>(scripts.size());
    state.counters["aiDrivers"] = static_cast<double>(drivers.size());
    state.counters["driving"] = ScenarioScript::playerDrives() ? 1.0 : 0.0;
}
BENCHMARK(BM_RouteSecondTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RouteFrame(benchmark::State& state) {
    Runtime rt;
    openRoute(rt);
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
