#pragma once
// The seven save classes as the stream names them, for the save writer and reader.
#include <cstdint>

#include "platform/storage/nrbf/NrbfSchema.h"

namespace rc::storage::nrbf {

enum SaveClass : std::uint16_t {
    kSavedData,
    kSavedTtrain,
    kSavedTU,
    kSavedTP,
    kSavedTJ,
    kSavedMapObject,
    kPlayerSave,
    kSaveClassCount,
};

const Schema& saveSchema();

}  // namespace rc::storage::nrbf
