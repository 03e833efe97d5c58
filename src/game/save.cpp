#include "game/save.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

namespace rc {

bool save::SaveExists() const {
    std::error_code error;
    const std::filesystem::path path = storage::dataPath(kFileName);
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void save::saveScene() {
    ++saveRequests;
    Log::info("saveScene");
    if (onSave) onSave();
}

void save::loadScene() {
    ++loadRequests;
    Log::info("loadScene");
    if (onLoad) onLoad();
}

}  // namespace rc
