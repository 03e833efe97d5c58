// Loading a large saved layout in the first level: 200 track pieces (every fifth joined at its
// end), 60 units in ten consists and 30 scenery objects, from the start panel's load to the end of
// the routine. The routine spreads its work over frames; the figures are the frames it takes (in
// all and in each stage the loading panel names), the longest frame's time (what the player feels
// as a stall) and the mean frame. Goal: no frame over 33 ms, and the whole load within
// (pieces + 10) frames plus 2 s per consist: 210 + 10 x 60 = 810 frames at 30 frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "content/level/Level.h"
#include "game/_GM_Switch.h"
#include "game/save.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/nrbf/SaveFile.h"
#include "platform/ui/Text.h"

using namespace rc;
using namespace rc::storage;

namespace {

SavedData largeLayout() {
    SavedData d;
    d.tel = 400;
    d.mol = 30;
    d.unitBudget = 60;
    for (int i = 0; i < 200; ++i) {
        SavedTP tp;
        // Twenty pieces run along z at 30 m steps, then integer division moves to the next column
        // 40 m over. Piece 47 has 47 % 20 = 7 and 47 / 20 = 2, so it starts at z = 60, x = 80.
        const float z = -150.f + 30.f * static_cast<float>(i % 20);
        const float x = 40.f * static_cast<float>(i / 20);
        // Pieces 4, 9, 14 and so on get a second pose 30 m further along z. For piece 4 that is z
        // = 0, exactly where piece 5 starts. The seven lists are parallel, so each pose must push
        // one value to every list.
        const int poses = i % 5 == 4 ? 2 : 1;
        for (int p = 0; p < poses; ++p) {
            tp.posX->push_back(x);
            tp.posY->push_back(0.f);
            tp.posZ->push_back(z + 30.f * static_cast<float>(p));
            tp.rotX->push_back(0.f);
            tp.rotY->push_back(0.f);
            tp.rotZ->push_back(0.f);
            tp.rotW->push_back(1.f);
        }
        tp.radius = 200.f;
        tp.distanceBetweenPoints = 1.f;
        tp.pathDistance = 30.f;
        d.sTP->push_back(tp);
    }
    const char* stock[] = {"unit_DieselRoad", "unit_Coach", "unit_BoxCar", "unit_Hopper", "unit_FlatCar", "unit_Coach"};
    for (int t = 0; t < 10; ++t) {
        SavedTtrain consist;
        for (int u = 0; u < 6; ++u) {
            SavedTU unit;
            unit.name = makeSharedString(stock[u]);
            // Each consist shares its x with one of the ten track columns. Its units follow at 23
            // m intervals, from z = 300 down to z = 185.
            unit.posX = 40.f * static_cast<float>(t) + 0.f;
            unit.posY = 0.f;
            unit.posZ = 300.f - 23.f * static_cast<float>(u);
            consist.savedT->push_back(unit);
        }
        d.sTrains->push_back(consist);
    }
    for (int i = 0; i < 30; ++i) {
        SavedMapObject mo;
        // Ids cycle through 0 to 7, so the 30 objects repeat a few kinds. They stand in a row at x
        // = -200, away from the track columns, which start at x = 0.
        mo.id = i % 8;
        mo.posX = -200.f;
        mo.posY = -0.6f;
        mo.posZ = -300.f + 35.f * static_cast<float>(i);
        d.sMO->push_back(mo);
    }
    return d;
}

void LoadLargeLayout(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("rc_bench_load." + std::to_string(::getpid()));
    setDataFolder(folder);
    if (!writeSceneSaveFile(dataPath(save::kFileName), largeLayout())) {
        state.SkipWithError("cannot write the save file");
        return;
    }
    Log::setQuiet(true);
    double longest = 0, total = 0;
    int frames = 0, longestAt = 0;
    std::vector<std::pair<std::string, int>> phases;  // loading text and the frame it appeared
    for (auto _ : state) {
        Runtime rt;
        Random::seed(7);
        content::registerLevels(rt);
        rt.loadSceneNow(content::kLevelScene);
        rt.runFrames(30);
        _GM_Switch::instance->LoadSavedLevel();
        frames = 0;
        longest = total = 0;
        phases.clear();
        std::string text;
        while (save::oo->isLoading() && frames < 100000) {
            if (const Text* t = _GM_Switch::instance->txt_loading.get(); t && t->text != text) {
                text = t->text;
                phases.emplace_back(text, frames);
            }
            const auto start = std::chrono::steady_clock::now();
            rt.runFrames(1);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > longest) {
                longest = ms;
                longestAt = frames;
            }
            total += ms;
            ++frames;
        }
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_at"] = longestAt;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const int end = i + 1 < phases.size() ? phases[i + 1].second : frames;
        std::string key = phases[i].first;
        std::erase(key, '.');
        state.counters["frames " + key] = end - phases[i].second;
    }
    state.counters["mean_frame_ms"] = frames ? total / frames : 0.0;
    Log::setQuiet(false);
    setDataFolder({});
    std::filesystem::remove_all(folder);
}

}  // namespace

// The reported time is the one handed to SetIterationTime, the sum of the loading frames. The
// fixed count stops the library from choosing its own number of these costly iterations.
BENCHMARK(LoadLargeLayout)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
