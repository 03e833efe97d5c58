// Placing a composed consist at a train-building station: the builder's place button with twelve
// units composed (an engine at each end, ten cars between, two of them reversed). One iteration
// is the placement itself (the twelve units built from their templates with their bodies, wheels
// and couplers, the clamps closed, the consist registered, the list cleared) plus the first
// physics step that takes the new bodies into the world. Composing before and removing the
// consist after are outside the timing. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "builder/trainBuilder.h"
#include "builder/trainBuilderStation.h"
#include "content/rollingstock/RollingStock.h"
#include "content/yard/Yard.h"
#include "platform/core/Node.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "train/gpControl.h"
#include "train/trainUnit.h"

using namespace rc;
using namespace rc::content;

namespace {

void placeTwelveUnits(benchmark::State& state) {
    Runtime rt;
    registerRollingStock();
    gpControl* gp = Node::create("gpControl")->addComponent<gpControl>();
    buildYardTrack("track", 0.f, -800.f, 400.f, false);
    trainBuilderStation* station = Node::create("station")->addComponent<trainBuilderStation>();
    Node* spawn = Node::create("spawnPos");
    spawn->setPosition(Vec3(0.f, 0.f, 200.f));
    station->spawnPos = spawn;
    station->maxLength = 1000.f;
    station->unitLibrary.units = {Prefabs::find(stock::kDieselRoad), Prefabs::find(stock::kCoach),
                                  Prefabs::find(stock::kBoxCar), Prefabs::find(stock::kHopper)};
    trainBuilder* tb = Node::create("trainBuilder")->addComponent<trainBuilder>();
    rt.runFrames(1, Runtime::kFixedStep);
    // unit index in the library and the add button, front to back
    const std::vector<std::pair<int, int>> consist = {{0, 2}, {1, 2}, {1, 3}, {2, 2}, {2, 2}, {3, 2},
                                                      {3, 3}, {2, 2}, {1, 2}, {3, 2}, {2, 2}, {0, 3}};
    for (auto _ : state) {
        state.PauseTiming();
        tb->unitBudget = 100000;
        station->openTrainBuilderPanel();
        for (auto [unit, button] : consist) {
            tb->browseUnits(-100);
            tb->browseUnits(unit);
            tb->addTU_selector(button);
        }
        if (tb->trainBuild.size() != consist.size()) state.SkipWithError("the consist was refused");
        state.ResumeTiming();
        tb->spawnTrain();
        rt.runFrames(1, Runtime::kFixedStep);
        state.PauseTiming();
        if (gp->trains.size() != 1 || gp->trains[0]->size() != 12) state.SkipWithError("no 12-unit consist placed");
        for (const auto& u : gp->trains[0]->units)
            if (u) destroy(u->node().root());
        gp->trains.clear();
        rt.runFrames(1, Runtime::kFixedStep);
        state.ResumeTiming();
    }
}
BENCHMARK(placeTwelveUnits)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
