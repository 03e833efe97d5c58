// Writing and reading the scene save of a large layout: 400 track pieces, 200 scenery objects and
// 60 units. bench/bench_save.sh runs this beside .NET's BinaryFormatter on the same content.
//   bench_save --write-content FILE   writes the layout's save file and exits
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "interop/SampleScenes.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace {

using namespace rc::storage;

// The scene is built on the first call and kept, so every benchmark and the --write-content mode
// work on the same layout.
const SavedData& layout() {
    static const SavedData scene = samples::largeScene();
    return scene;
}

void BM_WriteScene(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        // The byte vector is created and freed within the iteration, so its allocation counts
        // towards the writing time.
        const std::vector<std::uint8_t> bytes = writeSceneSave(layout());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Each iteration writes the same scene, so the last size times the iteration count gives the
    // bytes for the throughput figure.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WriteScene)->Unit(benchmark::kMicrosecond);

void BM_ReadScene(benchmark::State& state) {
    // Serialised once before the loop, which leaves only the reading to be timed.
    const std::vector<std::uint8_t> bytes = writeSceneSave(layout());
    for (auto _ : state) {
        ReadResult<SavedData> read = readSceneSave(bytes);
        if (!read) state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadScene)->Unit(benchmark::kMicrosecond);

// The full round trip, with a fresh buffer each time.
void BM_WriteReadScene(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = writeSceneSave(layout());
        ReadResult<SavedData> read = readSceneSave(bytes);
        if (!read) state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.value);
    }
}
BENCHMARK(BM_WriteReadScene)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Handled before the library sees the arguments, since it would report this option as
    // unrecognised. A failed write exits with 1, so a calling script can notice it.
    if (argc == 3 && std::strcmp(argv[1], "--write-content") == 0) {
        std::string error;
        if (!writeSceneSaveFile(argv[2], layout(), &error)) {
            std::fprintf(stderr, "bench_save: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // Initialize takes the options it knows out of argv and lowers argc; whatever remains makes
    // the next check end the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
