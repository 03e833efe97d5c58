/*
 * Chooses the data folder, creates it on first use and remembers both the path and the reason it
 * cannot be used. All of this sits in one mutex-guarded state: setting a folder only clears the
 * remembered path, and the next query for the folder or its problem resolves it again. A failed
 * result is remembered like a good one, so it is not retried until the folder is set again.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace rc::storage {
namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path override;
    // Emptiness is the only "not resolved" mark; `problem` may be out of date while this is empty,
    // so read it only after resolveLocked.
    std::filesystem::path resolved;  // empty until first use after a change
    std::string problem;             // of `resolved`; empty when it is usable
    std::uint64_t generation = 1;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    // Backs the strings `entry` points to, so it must live until pw_dir has been copied into the
    // returned path.
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return found->pw_dir;
    return {};
}

std::filesystem::path defaultFolder() {
    // XDG base directories ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "railcore";
    const std::filesystem::path home = homeFolder();
    if (!home.empty()) return home / ".local" / "share" / "railcore";
    // If the current directory cannot be read, current_path gives an empty path and the fallback
    // is the relative "railcore-data".
    std::error_code ignored;
    const std::filesystem::path fallback = std::filesystem::current_path(ignored) / "railcore-data";
    Log::warning("storage: no home folder; using the data folder " + fallback.string());
    return fallback;
}

// Creates the folder when it is missing; returns why it cannot be used, or empty.
std::string prepare(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return std::filesystem::is_regular_file(status) ? "it is a file" : "it is not a folder";
    if (!std::filesystem::exists(status)) {
        std::error_code parentError;
        // Only the parents are made here; the folder itself goes through mkdir, which takes the
        // 0700 mode. A failure here is kept because it explains more than the mkdir error that
        // follows from it.
        std::filesystem::create_directories(folder.parent_path(), parentError);
        // EEXIST means someone else created it since the status call; the check below makes sure
        // it is a folder.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return std::string("cannot create it: ") + (parentError ? parentError.message() : std::strerror(errno));
        if (!std::filesystem::is_directory(folder, error)) return "it is not a folder";
    }
    // Creating a file in a folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) return "it is read-only";
        return std::strerror(errno);
    }
    return {};
}

// The caller holds s.mutex. It is not recursive, so nothing called from here may use this file's
// public functions.
void resolveLocked(State& s) {
    if (!s.resolved.empty()) return;
    s.resolved = s.override.empty() ? defaultFolder() : s.override;
    s.problem = prepare(s.resolved);
    // Info only: the app reports the problem to the player once, in its own words.
    if (!s.problem.empty()) Log::info("storage: cannot use the data folder " + s.resolved.string() + ": " + s.problem);
}

}  // namespace

void setDataFolder(std::filesystem::path folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!folder.empty()) {
        std::error_code ignored;
        folder = std::filesystem::absolute(folder, ignored);
    }
    // An empty override selects defaultFolder() at the next resolve. The generation rises even
    // when the same folder is set again.
    s.override = std::move(folder);
    s.resolved.clear();
    ++s.generation;
}

std::filesystem::path dataFolder() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    resolveLocked(s);
    return s.resolved;
}

std::string dataFolderProblem() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    resolveLocked(s);
    return s.problem;
}

std::filesystem::path dataPath(std::string_view fileName) {
    // An embedded NUL is refused because C file calls would stop at it and open a shorter name.
    // Refusing happens before dataFolder(), so a bad name does not create the folder.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string_view::npos ||
        fileName.find('\0') != std::string_view::npos) {
        Log::error("storage: '" + std::string(fileName) + "' is not a plain file name");
        return {};
    }
    return dataFolder() / std::filesystem::path(fileName);
}

// Does not resolve the folder. A cache should read this before the path: a change in between then
// leaves it with an old number and causes a reload, not a missed change.
std::uint64_t dataFolderGeneration() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.generation;
}

}  // namespace rc::storage
