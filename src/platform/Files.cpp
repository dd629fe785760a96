// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

#include "platform/FileError.h"

namespace flimm {

namespace {

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Returns errno of a failed close, 0 on success.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

}  // namespace

FileContent readFile(const std::filesystem::path& file) {
    FileContent content;
    auto unreadable = [&](int error) {
        content.status = ReadStatus::unreadable;
        content.bytes.clear();
        content.failure = readFailureText(file, error);
        return content;
    };
    // Without O_NONBLOCK a pipe of that name would hold the game until some
    // other program writes to it.
    FileHandle handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (handle.get() < 0) return errno == ENOENT ? content : unreadable(errno);
    struct stat info {};
    if (::fstat(handle.get(), &info) != 0) return unreadable(errno);
    if (S_ISDIR(info.st_mode)) return unreadable(EISDIR);
    if (!S_ISREG(info.st_mode)) return unreadable(kNotARegularFile);
    if (static_cast<std::size_t>(info.st_size) > kMaxFileSize) return unreadable(kFileTooLarge);
    std::array<char, 16384> buffer{};
    for (;;) {
        ssize_t count = ::read(handle.get(), buffer.data(), buffer.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return unreadable(errno);
        }
        content.bytes.append(buffer.data(), static_cast<std::size_t>(count));
        if (content.bytes.size() > kMaxFileSize) return unreadable(kFileTooLarge);
    }
    content.status = ReadStatus::read;
    return content;
}

std::optional<std::string> readIfExists(const std::filesystem::path& file) {
    FileContent content = readFile(file);
    if (content.status == ReadStatus::unreadable) throw RuntimeFailure(content.failure);
    if (content.status == ReadStatus::missing) return std::nullopt;
    return std::move(content.bytes);
}

namespace {

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file at the end of a chain of symbolic links: a player who links the
// file elsewhere wants it written there, and the link kept.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    std::filesystem::path at = file;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        std::array<char, PATH_MAX> target{};
        ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
        if (length < 0) throw writeFailure(file, errno);
        if (static_cast<std::size_t>(length) == target.size()) throw writeFailure(file, ENAMETOOLONG);
        std::filesystem::path next(std::string(target.data(), static_cast<std::size_t>(length)));
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    throw writeFailure(file, ELOOP);
}

std::string temporaryPrefix(const std::filesystem::path& target) {
    std::string prefix = ".";  // not "." + string: GCC 12 takes that for an overlapping copy (-Wrestrict)
    return prefix.append(target.filename().string()).append(".tmp-");
}

// Temporaries a killed program left behind. One still locked belongs to a
// write in progress (another running game) and stays.
void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    DIR* dir = ::opendir(directoryOf(target).c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fd = ::openat(dirFd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        FileHandle handle(fd);
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

mode_t defaultMode() {
    // mkstemp creates 0600; a fresh file should get what open() would have given it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = linkTarget(file);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) throw writeFailure(file, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) throw writeFailure(file, kNotARegularFile);
    // A file the player made read-only is not replaced behind its back.
    if (exists && ::access(target.c_str(), W_OK) != 0) throw writeFailure(file, errno);

    removeStaleTemporaries(target);
    std::string temporary = (target.parent_path() / (temporaryPrefix(target) + "XXXXXX")).string();
    FileHandle handle(::mkostemp(temporary.data(), O_CLOEXEC));
    if (handle.get() < 0) throw writeFailure(file, errno);
    auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        return writeFailure(file, error);
    };
    // Held until the rename, so that another game's clean-up leaves it alone.
    // A file system without locks only loses that courtesy, not the write.
    ::flock(handle.get(), LOCK_EX);
    if (exists && ::fchown(handle.get(), old.st_uid, old.st_gid) != 0) {
        // Only root or the owner can keep the owner; the content matters more.
    }
    if (::fchmod(handle.get(), exists ? old.st_mode & 07777 : defaultMode()) != 0) throw abandon(errno);
    while (!bytes.empty()) {
        ssize_t count = ::write(handle.get(), bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            throw abandon(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    // The data must be on disk before the rename makes it the only copy.
    if (::fsync(handle.get()) != 0) throw abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) throw abandon(errno);
    if (int error = handle.close(); error != 0) throw writeFailure(file, error);
    // Without this the rename itself may not survive a power cut.
    FileHandle dir(::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0 && ::fsync(dir.get()) != 0 && errno != EINVAL) throw writeFailure(file, errno);
}

DirectoryLock::DirectoryLock(const std::filesystem::path& lockFile) {
    // Close-on-exec: a viewer the game opened must not hold the directory.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) fd_ = ::open(lockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        state_ = State::held;
    else if (errno == EWOULDBLOCK)
        state_ = State::heldByAnother;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace flimm
