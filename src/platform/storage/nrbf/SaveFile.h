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
#include <filesystem>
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

// The same on files. Writing builds the whole stream first and then replaces the file atomically
// (writeFileAtomic), so the previous save stays intact until the new one is complete; false with a
// message in *error on failure. Reading takes the whole file; a file that cannot be read is refused
// at offset 0 with the system's reason.
bool writeSceneSaveFile(const std::filesystem::path& path, const SavedData& data, std::string* error = nullptr);
ReadResult<SavedData> readSceneSaveFile(const std::filesystem::path& path);
bool writePlayerSaveFile(const std::filesystem::path& path, const PlayerSave& player, std::string* error = nullptr);
ReadResult<PlayerSave> readPlayerSaveFile(const std::filesystem::path& path);

}  // namespace rc::storage
