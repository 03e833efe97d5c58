#pragma once
// Helpers for the storage tests: a temporary data folder, and hand-built save streams.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/DataFolder.h"
#include "platform/storage/nrbf/NrbfWriter.h"
#include "platform/storage/nrbf/SaveSchema.h"

namespace rc::storage::test {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rc-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points the data folder at a temporary folder for the life of a test.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { setDataFolder(temp.path()); }
    void TearDown() override { setDataFolder({}); }
    TempFolder temp;
};

// A stream under construction; `at()` is the offset the next record will have.
struct Stream {
    std::vector<std::uint8_t> bytes;
    nrbf::NrbfWriter w{bytes};

    Stream() = default;
    Stream(const Stream&) = delete;
    std::size_t at() const { return bytes.size(); }
};

inline constexpr std::int32_t kLibrary = 2;

inline const nrbf::ClassLayout& layout(nrbf::SaveClass cls) { return nrbf::saveSchema().classes[cls]; }

// Header and library record; the root is `rootId`.
inline void begin(Stream& s, std::int32_t rootId, std::int32_t library = kLibrary) {
    s.w.header(rootId);
    s.w.library(library, nrbf::saveSchema().libraryFullName);
}

// A member that refers to `id`, or null for 0.
inline void ref(Stream& s, std::int32_t id) {
    if (id == 0)
        s.w.objectNull();
    else
        s.w.memberReference(id);
}

// The SavedData primitives after its four arrays: unitBudget 60, tel 30, mol 31, optHour 12.5,
// optAdvTime true, optWeather 1, lvlType 2, player at (1, 2, 3).
inline void dataPrimitives(Stream& s) {
    s.w.int32(60);
    s.w.int32(30);
    s.w.int32(31);
    s.w.single(12.5f);
    s.w.boolean(true);
    s.w.int32(1);
    s.w.int32(2);
    s.w.single(1);
    s.w.single(2);
    s.w.single(3);
}

// A SavedData record (with class metadata) whose arrays are the given ids (0: null).
inline void dataRecord(Stream& s, std::int32_t id, std::int32_t trains, std::int32_t pieces = 0,
                       std::int32_t junctions = 0, std::int32_t objects = 0) {
    s.w.classWithMembersAndTypes(id, layout(nrbf::kSavedData), kLibrary);
    for (const std::int32_t member : {trains, pieces, junctions, objects}) ref(s, member);
    dataPrimitives(s);
}

// The SavedTU primitives after its name: alg 1, dest 0, load 0.5, pose (x, 0, 0) (0, 0, 0, 1).
inline void unitPrimitives(Stream& s, float x = 0) {
    s.w.int32(1);
    s.w.int32(0);
    s.w.single(0.5f);
    for (const float v : {x, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f}) s.w.single(v);
}

}  // namespace rc::storage::test
