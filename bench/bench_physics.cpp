// One 50 Hz physics step of consists of six coupled units on generated track: 6 units moving at
// 20 m/s, 60 units (10 consists, each on its own track) moving, and 60 units parked with their
// brakes on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/CouplerHold.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RailRig.h"

namespace {

using namespace rc;

// Consists of six units, each on its own copy of the measuring route (1.5 km apart).
struct Rig {
    Runtime rt;
    std::vector<std::vector<rig::Unit>> consists;

    Rig(int consistCount, bool moving) {
        for (int c = 0; c < consistCount; ++c) {
            rig::Track track = rig::measuringRoute(3000);
            for (auto& s : track.st) s.p.x += 1500.f * c;
            rig::buildTrack(track, "track" + std::to_string(c));
            std::vector<rig::Unit> units;
            for (int i = 0; i < 6; ++i)
                units.push_back(rig::buildUnit(track, 150.0 - i * (rig::kBodyLength + 1.0), moving ? 20.f : 0.f));
            for (int i = 0; i + 1 < 6; ++i) units[i].clampB->setActive(true);
            if (!moving)
                for (auto& u : units) u.setBrake(3000.f);
            consists.push_back(std::move(units));
        }
    }
    void control(bool moving) {
        if (!moving) return;
        for (auto& units : consists) {
            const float v = units.front().speed();
            const float torque = std::clamp((20.f - v) * 8000.f, 0.f, 8000.f);
            for (auto& u : units) u.setMotor(torque);
        }
    }
    void step(bool moving) {
        control(moving);
        rt.runFrames(1, Runtime::kFixedStep);
    }
};

// The measured step, kept out of line so a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*measuredStep*').
[[gnu::noinline]] void measuredStep(Rig& rig, bool moving) { rig.step(moving); }

void physicsStep(benchmark::State& state, int consists, bool moving) {
    Rig rig(consists, moving);
    // Settle (and, when parked, fall asleep) before measuring.
    for (int i = 0; i < 50 * 5; ++i) rig.step(moving);
    for (auto _ : state) measuredStep(rig, moving);
    state.counters["units"] = consists * 6;
    int asleep = 0;
    for (auto& units : rig.consists)
        for (auto& u : units) asleep += u.bodyRb->isSleeping() ? 1 : 0;
    state.counters["asleep"] = asleep;
    float worst = 0.f;
    for (auto& units : rig.consists)
        for (auto& u : units) worst = std::max(worst, u.maxGripError());
    state.counters["grip_error_mm"] = worst * 1000.f;
}

BENCHMARK_CAPTURE(physicsStep, moving_6_units, 1, true)->Unit(benchmark::kMillisecond)->Iterations(1500);
BENCHMARK_CAPTURE(physicsStep, moving_60_units, 10, true)->Unit(benchmark::kMillisecond)->Iterations(1500);
BENCHMARK_CAPTURE(physicsStep, parked_60_units, 10, false)->Unit(benchmark::kMillisecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
