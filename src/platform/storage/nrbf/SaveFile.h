#pragma once
// The save files as MS-NRBF streams that .NET's BinaryFormatter reads and writes.
//
// The writer produces the layout BinaryFormatter produces for the same objects: header, the library
// record "RailCore, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", the root, then every
// referenced object in the order of its first reference, ids counted from 1 in that order (the
// library takes the id after the root's), class metadata with the first record of each class and
// class-with-id records after it.
//
// The reader accepts any valid numbering and order of ids, references forward and backward, shared
// strings and arrays, and nulls; it refuses anything else with a message naming the byte offset.
// Reading is all or nothing: a refused stream yields no value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/nrbf/SaveRecords.h"

namespace rc::storage {

template <class T>
struct ReadResult {
    std::optional<T> value;
    std::string error;  // "offset N: reason" when refused
    std::size_t errorOffset = 0;

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
};

inline constexpr const char* kSceneSaveFileName = "sceneSV.dat";
inline constexpr const char* kPlayerSaveFileName = "plrData.dat";

std::vector<std::uint8_t> writeSceneSave(const SavedData& data);
ReadResult<SavedData> readSceneSave(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> writePlayerSave(const PlayerSave& player);
ReadResult<PlayerSave> readPlayerSave(std::span<const std::uint8_t> bytes);

}  // namespace rc::storage
