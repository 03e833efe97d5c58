// Cost of the frame loop itself: components that override onFrame against ones that do not.
#include <benchmark/benchmark.h>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"

using namespace rc;

namespace {
// Has the smallest onFrame that still does work; DoNotOptimize keeps the compiler from dropping
// the increment.
struct Ticking : Component {
    int frames = 0;
    void onFrame() override { benchmark::DoNotOptimize(++frames); }
};
// Holds the same int as Ticking but has no onFrame, so the two runs differ in the override alone.
struct Idle : Component {
    int data = 0;
};

void frameLoop(benchmark::State& state, bool ticking) {
    Runtime rt;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create("n");
        if (ticking) n->addComponent<Ticking>();
        else n->addComponent<Idle>();
    }
    // One untimed frame keeps first-frame work out of the measurement.
    rt.tick(1.0 / 30.0);
    for (auto _ : state) rt.tick(1.0 / 30.0);
    // Counts one item per component per frame, which makes the reported rate comparable across
    // counts.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Frame_10k_overriding_onFrame(benchmark::State& s) { frameLoop(s, true); }
void BM_Frame_10k_not_overriding(benchmark::State& s) { frameLoop(s, false); }
}  // namespace

BENCHMARK(BM_Frame_10k_overriding_onFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_10k_not_overriding)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
