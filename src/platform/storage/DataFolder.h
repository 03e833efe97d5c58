#pragma once
// The app's persistent data folder, where the save files and the preferences live.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rc::storage {

// Overrides the folder (the app's --data-dir); a relative path is taken from the current directory
// now. An empty path goes back to the default.
void setDataFolder(std::filesystem::path folder);

// The override, else $XDG_DATA_HOME/railcore (when that is an absolute path), else
// ~/.local/share/railcore. Created (mode 0700) on first use after each change. A folder that cannot
// be used is still returned (see dataFolderProblem); the file operations in it then fail with their
// own errors.
std::filesystem::path dataFolder();

// Why the data folder cannot be used ("it is a file", "it is read-only", "cannot create it: ..."),
// or empty when this process can create files in it. Resolves the folder as dataFolder() does; the
// answer holds until the folder is changed.
std::string dataFolderProblem();

// dataFolder() / fileName. The name must be a plain file name (no directory separator, not "." or
// ".."), so that a name can never reach outside the folder; any other name is logged as an error
// and gives an empty path, on which every file operation fails.
std::filesystem::path dataPath(std::string_view fileName);

// Counts the changes of the folder, so that caches of files in it (the preferences) can tell when
// the folder they were read from is no longer the one in use.
std::uint64_t dataFolderGeneration();

}  // namespace rc::storage
