/*
 * Sends each line to the live captures, the open file and standard error, in that order, under one
 * mutex. All settings, the file and the list of captures sit in a single shared state that every
 * Log call locks first. The mutex is not recursive, so code that holds it must not log; this is
 * why opening a file reports its failure through a string.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace rc {
namespace {

struct State {
    std::mutex mutex;
    LogLevel echoLevel = LogLevel::Info;
    bool quiet = false;
    // Not owned: each capture adds itself when constructed and removes itself when destroyed.
    std::vector<LogCapture*> captures;
    std::FILE* file = nullptr;
    std::string filePath;
};

// Never destroyed: lines written by other objects' destructors at exit still find it.
State& state() {
    static State* s = new State;
    return *s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

// "dir/railcore.log", 2 -> "dir/railcore.2.log"; 0 is the file itself.
std::filesystem::path rotatedName(const std::filesystem::path& path, int index) {
    if (index == 0) return path;
    std::string name = path.stem().string();
    name += '.';
    name += std::to_string(index);
    name += path.extension().string();
    return path.parent_path() / name;
}

// The caller holds the mutex. With no file open this changes nothing.
void closeLocked(State& s) {
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
    s.filePath.clear();
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

// The lock is held for the whole line, so lines from different threads don't mix and no capture
// can leave the list during the loop.
void Log::write(LogLevel level, std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (LogCapture* capture : s.captures) capture->lines_.push_back({level, std::string(text)});
    // A string_view need not end in a null character, so the length goes along to each print, as
    // the int that "%.*s" expects.
    const int length = static_cast<int>(text.size());
    if (s.file != nullptr) {
        // Flushed line by line: the file is what is left to read after a crash.
        std::fprintf(s.file, "%s%.*s\n", prefix(level), length, text.data());
        std::fflush(s.file);
    }
    // The comparison relies on the enum's order: Info, Warning, Error.
    if (!s.quiet && level >= s.echoLevel && s.captures.empty())
        std::fprintf(stderr, "%s%.*s\n", prefix(level), length, text.data());
}

void Log::setEchoLevel(LogLevel level) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.echoLevel = level;
}

void Log::setQuiet(bool quiet) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

bool Log::openFile(const std::string& pathText, std::string_view header, int keep, std::string* error) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Closed before the renames; a stream left open would go on writing to the renamed file.
    closeLocked(s);
    const std::filesystem::path path(pathText);
    keep = std::max(keep, 1);
    std::error_code ignored;
    // Oldest first, so that no file is renamed over one that has not moved yet.
    std::filesystem::remove(rotatedName(path, keep - 1), ignored);
    // With keep = 3, x.2.log is removed, x.1.log becomes x.2.log, then x.log becomes x.1.log. With
    // keep = 1 the removal takes x.log itself and this loop doesn't run. Errors are ignored
    // because on early runs some of these files don't exist yet.
    for (int index = keep - 2; index >= 0; --index)
        std::filesystem::rename(rotatedName(path, index), rotatedName(path, index + 1), ignored);

    // Appending: a second copy of the game started at the same moment adds to the file rather than
    // cutting off the first one's lines.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // On success the stream owns the descriptor and fclose closes it; on failure it still has to
    // be closed here.
    s.file = ::fdopen(fd, "a");
    if (s.file == nullptr) {
        // Read before close, which may change errno.
        if (error) *error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    s.filePath = pathText;
    std::fprintf(s.file, "%.*s\n", static_cast<int>(header.size()), header.data());
    // The header may still sit in the stream's buffer, so a failed write can show up only at this
    // flush.
    if (std::fflush(s.file) != 0) {
        if (error) *error = std::strerror(errno);
        closeLocked(s);
        return false;
    }
    return true;
}

void Log::closeFile() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    closeLocked(s);
}

std::string Log::filePath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.filePath;
}

LogCapture::LogCapture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

// Both queries see the text without its level prefix: a warning "low fuel" is found as "low fuel",
// not as "warning: low fuel".
bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace rc
