// The save files on disk: whole streams in, whole streams out, replaced atomically.
#include "platform/storage/nrbf/SaveFile.h"

#include "platform/storage/Files.h"

namespace rc::storage {
namespace {

// T can't be deduced from the arguments, so callers name it. `read` runs only when the file was
// read; a failure returns a result without a value.
template <class T, class Read>
ReadResult<T> readWhole(const std::filesystem::path& path, Read read) {
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = readFile(path, &error);
    if (!bytes) {
        ReadResult<T> result;
        // errorOffset keeps its default of 0, which agrees with the offset in the text.
        result.error = "offset 0: " + error;
        return result;
    }
    return read(*bytes);
}

}  // namespace

bool writeSceneSaveFile(const std::filesystem::path& path, const SavedData& data, std::string* error) {
    return writeFileAtomic(path, writeSceneSave(data), error);
}

ReadResult<SavedData> readSceneSaveFile(const std::filesystem::path& path) {
    // The span only views bytes owned by readWhole, which are gone when it returns, so the result
    // must hold its own copies, as the reader's strings and vectors do.
    return readWhole<SavedData>(path, [](std::span<const std::uint8_t> bytes) { return readSceneSave(bytes); });
}

bool writePlayerSaveFile(const std::filesystem::path& path, const PlayerSave& player, std::string* error) {
    return writeFileAtomic(path, writePlayerSave(player), error);
}

ReadResult<PlayerSave> readPlayerSaveFile(const std::filesystem::path& path) {
    return readWhole<PlayerSave>(path, [](std::span<const std::uint8_t> bytes) { return readPlayerSave(bytes); });
}

}  // namespace rc::storage
