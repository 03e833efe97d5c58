#pragma once
// The player preferences: a small persistent key-value store of 32-bit ints and strings, kept in
// memory and in "prefs.txt" in the data folder. Every change that alters a value rewrites the file
// at once (atomically), so a crash or a killed app loses nothing that was set.
//
// The file is text, one entry per line, `key=i:<integer>` or `key=s:<text>`, in key order. In keys
// and texts a backslash escapes: `\\`, `\=`, `\#`, `\n`, `\r`, `\t`, and `\xHH` for the other
// control bytes; everything else is stored as is (UTF-8). Lines starting with '#' are comments.
// A file that cannot be read or does not parse is reported in the log and replaced by the defaults
// (empty); the next change or save() writes a good file over it.
#include <cstdint>
#include <string>
#include <string_view>

namespace rc::storage {

// Every key the game uses.
struct PrefKey {
    static constexpr std::string_view setRotateCtrl{"setRotateCtrl"};  // int: rotate control side, 0 right / 1 left
    static constexpr std::string_view optInvertY{"optInvertY"};        // int: invert the vertical look, 0 / 1
    static constexpr std::string_view optDrawD{"optDrawD"};            // int: draw distance, -1 / 0 / 1
    static constexpr std::string_view optPhisycsQ{"optPhisycsQ"};      // int: physics quality, 0 low / 1 high
    static constexpr std::string_view lastVersion{"lastVersion"};      // string: app version of the last start
    static constexpr std::string_view lvl{"lvl"};                      // int: level of the saved game
    static constexpr std::string_view lvlMap{"lvlMap"};                // int: map of the saved game
};

class Prefs {
public:
    static constexpr std::string_view kFileName{"prefs.txt"};

    // The stored value, or defaultValue when the key is absent or holds the other type.
    static std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    // Store the value (replacing one of the other type) and write the file when anything changed;
    // false (and logged) when the file could not be written. The value is kept in memory either way.
    static bool setInt(std::string_view key, std::int32_t value);
    static bool setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static bool deleteKey(std::string_view key);

    // Writes all entries atomically; false (and logged) on failure.
    static bool save();
    // Reads the file again, dropping unsaved changes; false when it was unreadable or corrupt (then
    // the store holds the defaults). A missing file is the empty store. The first access after the
    // data folder changed loads by itself.
    static bool load();
};

}  // namespace rc::storage
