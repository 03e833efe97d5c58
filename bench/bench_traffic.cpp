// Road traffic: one frame of the first level's road network with 40 cars on it (the cap), without
// terrain or rendering: the cars' driving every frame and their spacing checks, the intersections'
// yielding and the crossings' train checks on their timers. With the traffic monitor of scripted
// runs too, as a second figure.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "content/traffic/RoadNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/aiTrafficGeneral.h"

using namespace rc;

namespace {

struct Traffic {
    Runtime rt;
    Traffic(bool monitor) {
        Log::setQuiet(true);
        Random::seed(7);
        std::ifstream in(std::string(RC_TRAFFIC_ASSETS) + "/" + content::kP2_0RoadsFile);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!content::buildRoadNetwork(text.str(), "P2_0_roads.json", &error)) Log::error(error);
        rt.runFrames(1);
        if (!monitor && TrafficMonitor::instance) TrafficMonitor::instance->setEnabled(false);
        // Fill the roads up to the cap and let them settle.
        rt.runUntil([] { return aiTrafficGeneral::instance && aiTrafficGeneral::instance->totalCars >= 40; }, 30 * 300);
        rt.runFrames(30 * 30);
    }
};

void run(benchmark::State& state, bool monitor) {
    Traffic t(monitor);
    for (auto _ : state) t.rt.tick(1.0 / 30.0);
    state.counters["cars"] = aiTrafficGeneral::instance ? aiTrafficGeneral::instance->totalCars : 0;
}

void BM_Traffic40Cars(benchmark::State& state) { run(state, false); }
void BM_Traffic40CarsWithMonitor(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_Traffic40Cars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Traffic40CarsWithMonitor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
