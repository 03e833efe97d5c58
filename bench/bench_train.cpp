// Cost of the units' physics steps: 10 consists of 6 units on parallel yard tracks, 3 of them
// driven (their axes set as the controller would), 7 parked on their brakes. One iteration is one
// fixed physics step of the whole world: the controller, every unit's drive and brake model, the
// wheel solves, rail grips, coupler holds and the Bullet step.
//
// The second argument says whether the coupler rods hold the consists together (1, as in play) or
// every clamp's rod is switched off before the run (0). Without rods the units are tied by nothing
// but their buffers, so only the parked case is comparable: the driven engines would leave their
// cars behind. The rods may cost at most a fifth more than the same world without them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "builder/trainSpawner.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/CouplerHold.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;
using namespace rc::content;

namespace {

void unitsPhysicsStep(benchmark::State& state) {
    Runtime rt;
    registerRollingStock();
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    const int consists = 10;
    const int moving = static_cast<int>(state.range(0));
    const bool rods = state.range(1) != 0;
    std::vector<TrainPtr> trains;
    for (int i = 0; i < consists; ++i) {
        const float x = 8.f * static_cast<float>(i);
        buildYardTrack("track", x, -1500.f, 1500.f, false);
        Node* at = Node::create("spawn");
        at->setPosition(Vec3(x, 0.f, -1000.f));
        trainSpawner* ts = at->addComponent<trainSpawner>();
        ts->builder = true;
        ts->pos = at;
        for (const char* name : {stock::kDieselRoad, stock::kCoach, stock::kCoach, stock::kBoxCar, stock::kHopper, stock::kFlatCar})
            ts->unitLibrary.push_back(Prefabs::find(name));
        trains.push_back(ts->spawn());
    }
    if (!rods) {
        for (const TrainPtr& t : trains)
            for (const auto& u : t->units)
                for (bool front : {true, false})
                    if (Node* c = u->clamp(front))
                        if (CouplerHold* hold = c->getComponent<CouplerHold>()) hold->setEnabled(false);
    }
    rt.runFrames(100, Runtime::kFixedStep);  // settle on the suspension
    // The controller drives one consist; the other moving ones run as AI consists at the same axes.
    for (int i = 0; i < moving; ++i) {
        train& t = *trains[static_cast<std::size_t>(i)];
        t.aiTrain = i > 0;
        t.tAxis = 0.6f;
        t.bAxis = 0.f;
        t.rAxis = 1.f;
    }
    if (moving > 0) {
        gp->enterCab(trains[0]->firstUnit());
        gp->tAxis = 6.f;
        gp->rAxis = 1.f;
        gp->bAxis = 0.f;
    }
    rt.runFrames(250, Runtime::kFixedStep);  // under way
    for (auto _ : state) rt.runFrames(1, Runtime::kFixedStep);
    int holding = 0, consistsNow = 0;
    for (const TrainPtr& t : trains) {
        if (!t->units.empty()) ++consistsNow;
        for (const auto& u : t->units)
            for (bool front : {true, false})
                if (Node* c = u->clamp(front))
                    if (const CouplerHold* hold = c->getComponent<CouplerHold>(); hold && hold->isHolding()) ++holding;
    }
    state.counters["units"] = consists * 6;
    state.counters["rods_holding"] = holding;  // two clamps per coupling share one rod
    state.counters["consists"] = consistsNow;
    state.counters["moving_consists"] = moving;
    state.counters["mph_of_driven"] = moving > 0 ? trains[0]->firstUnit()->speed : 0.f;
}

}  // namespace

BENCHMARK(unitsPhysicsStep)
    ->ArgNames({"moving", "rods"})
    ->Args({3, 1})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
