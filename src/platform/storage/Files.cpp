#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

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
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temporaryName = ".";
    temporaryName += path.filename().native();
    temporaryName += ".tmp.";
    temporaryName += std::to_string(::getpid());
    temporaryName += '.';
    temporaryName += std::to_string(serial.fetch_add(1));
    const std::filesystem::path temporary = folder / temporaryName;
    int counter = 0;

    step(counter);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
