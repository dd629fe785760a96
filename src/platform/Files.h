// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing whole files, with failures in German (see FileError.h).

namespace flimm {

enum class ReadStatus { missing, read, unreadable };

// A score list of years fits many times over; anything larger is not ours,
// and reading it whole could exhaust memory.
inline constexpr std::size_t kMaxFileSize = 16u << 20;

struct FileContent {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;    // read: the whole file
    std::string failure;  // unreadable: the German text for a box
};
// Never blocks on a pipe or device: anything but a regular file is unreadable.
FileContent readFile(const std::filesystem::path& file);

// Nothing when the file does not exist; an existing file that cannot be read
// throws RuntimeFailure.
std::optional<std::string> readIfExists(const std::filesystem::path& file);

// Writes bytes to a temporary file `.NAME.tmp-XXXXXX` beside the file, syncs
// it, renames it over the file and syncs the directory, so a crash or a full
// disk never destroys what was there. A symbolic link is written through to
// its target and stays a link; the file keeps its permission bits (and owner,
// where allowed); temporaries a killed program left behind are removed. A
// directory, pipe or read-only file in the way is a failure, never replaced.
// Throws RuntimeFailure.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Holds a directory for one running program: an exclusive flock on a lock
// file in it, which the kernel frees when the process ends however it ends.
class DirectoryLock {
public:
    enum class State { held, heldByAnother, unavailable };

    explicit DirectoryLock(const std::filesystem::path& lockFile);
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();

    // unavailable: the file could not be opened or locked (a read-only
    // directory, a file system without locks), so nothing is held.
    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::unavailable;
};

}  // namespace flimm
