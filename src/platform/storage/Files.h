#pragma once
// File operations for the data folder. None of them throws; failures come back as values, with a
// message in *error when the caller asks for one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rc::storage {

// Larger files are refused by readFile (bytes); the save files are a few hundred kilobytes.
inline constexpr std::uintmax_t kMaxReadFileSize = 256u << 20;

// True for a regular file (or a link to one).
bool fileExists(const std::filesystem::path& path);

// Removes a file; true when one was removed, false when there was none or it could not be removed.
bool deleteFile(const std::filesystem::path& path, std::string* error = nullptr);

// Replaces the file's content in one step: the bytes go to a new temporary file in the same folder,
// which is flushed to the disk and then renamed over the file. Until the rename the old file is
// intact; after it the new one is complete. On failure the temporary file is removed and the old
// file is untouched. A writer killed before the rename may leave its temporary file
// (".<name>.tmp.<pid>.<n>") behind; it is never read, and the next write of the same file removes it
// once it belongs to no live writer: its pid names no process, or names this one but none of its
// writes in progress, or the file is more than ten minutes old. A leftover whose name is wanted
// again never blocks a write.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);

// The whole file, or nothing (missing, unreadable, not a regular file, larger than kMaxReadFileSize).
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::string* error = nullptr);

namespace testing {
// Called by writeFileAtomic before each system call that creates, fills, flushes, closes or renames
// the temporary file, with the steps numbered from 0; lets a test stop a writer at every point.
using AtomicWriteStepHook = void (*)(int step);
void setAtomicWriteStepHook(AtomicWriteStepHook hook);
}  // namespace testing

}  // namespace rc::storage
