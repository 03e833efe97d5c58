#include "platform/storage/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>
#include <vector>

namespace rc::storage {
namespace {

// Bytes per write call; the step hook runs between chunks.
constexpr std::size_t kChunk = 64 * 1024;

std::atomic<testing::AtomicWriteStepHook> stepHook{nullptr};

void step(int& counter) {
    if (const auto hook = stepHook.load(std::memory_order_relaxed)) hook(counter);
    ++counter;
}

// "'<path>'<what>", built by appending (GCC 12 warns falsely about `"'" + path.string()`).
std::string quoted(const std::filesystem::path& path, std::string_view what = {}) {
    std::string out = "'";
    out += path.native();
    out += '\'';
    out += what;
    return out;
}

bool failWith(std::string* error, const std::string& what, const std::filesystem::path& path, int code) {
    if (error != nullptr) *error = what + " " + quoted(path, ": ") + std::strerror(code);
    return false;
}

// ---- temporary files: ".<name>.tmp.<pid>.<serial>" beside the target

// A temporary older than this belongs to no live writer, whatever its pid says: a save takes well
// under a second, and the pid may have been reused by an unrelated process (seconds).
constexpr std::time_t kStaleTemporaryAge = 10 * 60;

// Names to try when a temporary's name is taken (by a writer of another pid namespace that shares
// the folder, say).
constexpr int kCreateAttempts = 16;

// The serials of this process's writes in progress: a temporary with this process's pid and a serial
// not listed here was left by an earlier process that had the same pid.
class LiveWrites {
public:
    unsigned begin() {
        const std::lock_guard lock(mutex_);
        const unsigned serial = next_++;
        serials_.push_back(serial);
        return serial;
    }
    void end(unsigned serial) {
        const std::lock_guard lock(mutex_);
        serials_.erase(std::find(serials_.begin(), serials_.end(), serial));
    }
    bool contains(unsigned serial) {
        const std::lock_guard lock(mutex_);
        return std::find(serials_.begin(), serials_.end(), serial) != serials_.end();
    }

private:
    std::mutex mutex_;
    unsigned next_ = 0;
    std::vector<unsigned> serials_;
};

LiveWrites& liveWrites() {
    static LiveWrites writes;
    return writes;
}

// Registers a write for its life, so that no sweep takes its temporary.
class LiveWrite {
public:
    LiveWrite() : serial_(liveWrites().begin()) {}
    ~LiveWrite() { liveWrites().end(serial_); }
    LiveWrite(const LiveWrite&) = delete;
    LiveWrite& operator=(const LiveWrite&) = delete;
    unsigned serial() const { return serial_; }
    // Gives up this serial for a fresh one.
    void renew() {
        liveWrites().end(serial_);
        serial_ = liveWrites().begin();
    }

private:
    unsigned serial_;
};

std::string temporaryPrefix(const std::filesystem::path& path) {
    std::string prefix = ".";
    prefix += path.filename().native();
    prefix += ".tmp.";
    return prefix;
}

template <class Number>
bool parseNumber(std::string_view text, Number& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool processAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Whether the directory entry `name` is a temporary of the target with `prefix` that no live writer
// owns: one of this process's pid not among its writes in progress, one of a pid that no process has,
// or one older than kStaleTemporaryAge.
bool staleTemporary(int folderFd, std::string_view name, std::string_view prefix, std::time_t now) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    pid_t pid = 0;
    unsigned serial = 0;
    if (dot == std::string_view::npos || !parseNumber(rest.substr(0, dot), pid) ||
        !parseNumber(rest.substr(dot + 1), serial) || pid <= 0)
        return false;
    struct stat info {};
    if (::fstatat(folderFd, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (now - info.st_mtime > kStaleTemporaryAge) return true;
    if (pid == ::getpid()) return !liveWrites().contains(serial);
    return !processAlive(pid);
}

// Removes the stale temporaries of `path` (see staleTemporary). Best effort: a folder that cannot be
// listed or an entry that cannot be removed is left as it is.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* listing = ::fdopendir(folderFd);
    if (listing == nullptr) {
        ::close(folderFd);
        return;
    }
    const std::string prefix = temporaryPrefix(path);
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing))
        if (staleTemporary(folderFd, entry->d_name, prefix, now)) stale.emplace_back(entry->d_name);
    for (const std::string& name : stale) ::unlinkat(folderFd, name.c_str(), 0);
    ::closedir(listing);  // closes folderFd
}

int closeKeepingErrno(int fd) {
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

}  // namespace

namespace testing {
void setAtomicWriteStepHook(AtomicWriteStepHook hook) { stepHook.store(hook); }
}  // namespace testing

bool fileExists(const std::filesystem::path& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool deleteFile(const std::filesystem::path& path, std::string* error) {
    if (!fileExists(path)) {
        if (error != nullptr) *error = "no file " + quoted(path);
        return false;
    }
    if (::unlink(path.c_str()) != 0) return failWith(error, "cannot delete", path, errno);
    return true;
}

bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    if (path.empty() || !path.has_filename()) {
        if (error != nullptr) *error = "no file name in " + quoted(path);
        return false;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Temporaries of killed writers would otherwise pile up beside the file, one per kill.
    removeStaleTemporaries(folder, path);
    LiveWrite live;
    std::filesystem::path temporary;
    int counter = 0;

    step(counter);
    int fd = -1;
    for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
        if (attempt > 0) live.renew();
        temporary = folder / (temporaryPrefix(path) + std::to_string(::getpid()) + '.' + std::to_string(live.serial()));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failWith(error, "cannot create", temporary, errno);
    const auto abandon = [&](const char* what) {
        const int code = errno;
        closeKeepingErrno(fd);
        ::unlink(temporary.c_str());
        return failWith(error, what, temporary, code);
    };

    std::size_t done = 0;
    while (done < bytes.size()) {
        step(counter);
        const std::size_t length = std::min(kChunk, bytes.size() - done);
        const ssize_t written = ::write(fd, bytes.data() + done, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        done += static_cast<std::size_t>(written);
    }
    step(counter);
    if (::fsync(fd) != 0) return abandon("cannot flush");
    step(counter);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return failWith(error, "cannot close", temporary, code);
    }
    step(counter);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return failWith(error, "cannot replace", path, code);
    }
    // Make the rename itself durable. Some file systems refuse to sync a directory; the file is in
    // place either way.
    step(counter);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::string* error) {
    if (path.empty()) {
        if (error != nullptr) *error = "no file name";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failWith(error, "cannot open", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failWith(error, "cannot read", path, errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (error != nullptr) *error = quoted(path, " is not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadFileSize) {
        if (error != nullptr)
            *error = quoted(path, " is larger than ") + std::to_string(kMaxReadFileSize) + " bytes";
        ::close(fd);
        return std::nullopt;
    }
    // One spare byte shows at once whether the file grew since fstat.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > kMaxReadFileSize) {
                if (error != nullptr)
                    *error = quoted(path, " is larger than ") + std::to_string(kMaxReadFileSize) + " bytes";
                ::close(fd);
                return std::nullopt;
            }
            bytes.resize(bytes.size() + kChunk);
        }
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            failWith(error, "cannot read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

}  // namespace rc::storage
