// libFuzzer target for the save reader. Every input must either be refused with a message that
// names an offset inside the input, or read to records that write and read back to the same values.
// With RC_FUZZ_WRITE_SEEDS=DIR it writes a seed corpus into DIR and exits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "interop/SampleScenes.h"
#include "platform/storage/Files.h"
#include "platform/storage/nrbf/SaveDump.h"
#include "platform/storage/nrbf/SaveFile.h"

namespace {

using namespace rc::storage;

// Aborting is what makes libFuzzer report the input as a crash and keep it.
[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "save reader fault: %s: %s\n", what, detail.c_str());
    std::abort();
}

template <class T>
void checkRefusal(const ReadResult<T>& result, std::size_t size) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: for error offset 12 the message must begin with "offset 12: ".
    if (result.error.rfind("offset " + std::to_string(result.errorOffset) + ": ", 0) != 0)
        fault("message without its offset", result.error);
    // An offset equal to the size is allowed, since input that ends too early fails just past its
    // last byte.
    if (result.errorOffset > size) fault("offset beyond the input", result.error);
}

// T appears only inside the results, so the caller must name it; the callables are deduced.
template <class T, class Write, class Read, class Dump>
void check(std::span<const std::uint8_t> bytes, Write write, Read read, Dump dump) {
    const ReadResult<T> first = read(bytes);
    if (!first) {
        checkRefusal(first, bytes.size());
        return;
    }
    // The output is not compared with the input, because different bytes may read to the same
    // values. What must hold is that the values survive a rewrite and that a second rewrite gives
    // identical bytes.
    const std::vector<std::uint8_t> again = write(*first.value);
    const ReadResult<T> second = read(again);
    if (!second) fault("own output refused", second.error);
    if (!(*second.value == *first.value)) fault("values changed on rewriting", dump(*first.value));
    if (write(*second.value) != again) fault("rewriting is not stable", dump(*first.value));
    (void)dump(*second.value);
}

// Writes one valid file per kind of save, giving the fuzzer well-formed input to mutate.
void writeSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    SavedData small = samples::edgeScene();
    (*(*small.sTrains)[0]->savedT)[1]->name = makeSharedString("Iron");  // keep the seed short
    const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
        {"empty", writeSceneSave({})},
        {"typical", writeSceneSave(samples::typicalScene())},
        {"nulls", writeSceneSave(samples::nullScene())},
        {"edge", writeSceneSave(small)},
        {"player", writePlayerSave({10, 0})},
    };
    for (const auto& [name, bytes] : seeds)
        if (!writeFileAtomic(folder / name, bytes)) fault("cannot write seed", name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Handled before any input is run; the process ends here once the seeds are written.
    if (const char* seeds = std::getenv("RC_FUZZ_WRITE_SEEDS")) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The same bytes go to both readers, and each must refuse them or pass the round trip on its
    // own.
    check<SavedData>(
        bytes, [](const SavedData& d) { return writeSceneSave(d); },
        [](std::span<const std::uint8_t> b) { return readSceneSave(b); },
        [](const SavedData& d) { return dumpSceneSave(d); });
    check<PlayerSave>(
        bytes, [](const PlayerSave& p) { return writePlayerSave(p); },
        [](std::span<const std::uint8_t> b) { return readPlayerSave(b); },
        [](const PlayerSave& p) { return dumpPlayerSave(p); });
    return 0;
}
