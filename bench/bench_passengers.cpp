// Passengers: one frame of a station with its 20 passengers waiting (each scans the platform's list
// for neighbours every frame), and one frame of the same station while they board a coach that
// stands at it with its doors open. Each platform's passengers, freshly spawned, start strolling or
// boarding at their first decisions, 5 to 10 s in; both figures are taken after that. Goal: three
// platforms of 20 (walking and deciding) under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "builder/trainSpawner.h"
#include "content/passengers/Passengers.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "passengers/paxPlatform.h"
#include "passengers/paxTrainCar.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/train.h"
#include "train/trainUnit.h"

using namespace rc;

namespace {

struct Station {
    Runtime rt;
    TrainPtr consist;
    paxPlatform* platform = nullptr;

    explicit Station(int platforms) {
        Log::setQuiet(true);
        Random::seed(7);
        content::registerRollingStock();
        gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
        for (int i = 0; i < platforms; ++i) {
            const float x = 30.f * static_cast<float>(i);
            content::buildYardTrack(("track" + std::to_string(i)).c_str(), x, -300.f, 300.f, false);
            paxPlatform* p = content::buildPaxPlatform("platform", Vec3(x, 0.f, -30.f), 60.f, i + 1, 1)->getComponent<paxPlatform>();
            if (!platform) platform = p;
        }
        Node* at = Node::create("spawner");
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        ts->unitLibrary = {Prefabs::find(content::stock::kCoach), Prefabs::find(content::stock::kDieselSwitcher)};
        ts->bkw = {false, false};
        consist = ts->spawn();
        rt.runFrames(60, Runtime::kFixedStep);
        gp->enterCab(consist->units[1].get());
        gp->bAxis = 1.f;
        rt.runFrames(30 * 12);  // spawned, and past everyone's first decision
    }
    void openDoors() {
        for (const auto& u : consist->units)
            if (paxTrainCar* car = u->node().getComponent<paxTrainCar>()) car->openDoors(1);
    }
};

void BM_StationWaiting(benchmark::State& state) {
    Station s(static_cast<int>(state.range(0)));
    for (auto _ : state) s.rt.tick(1.0 / 30.0);
    state.counters["waiting"] = s.platform->waitingPax;
}

void BM_StationBoarding(benchmark::State& state) {
    Station s(1);
    s.openDoors();
    s.rt.runFrames(30 * 6);  // the first of them are on their way to the doors
    for (auto _ : state) s.rt.tick(1.0 / 30.0);
    state.counters["waiting"] = s.platform->waitingPax;
}

}  // namespace

BENCHMARK(BM_StationWaiting)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StationBoarding)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
