/*
 * Reads whole files into memory, turns their bytes into UTF-8 text and replaces files in one step.
 * Reading and decoding are separate, so a caller can keep the raw bytes for a rewrite. Writing
 * goes to a temporary file beside the target, which is renamed over it only after the data is
 * written, synced and closed. A descriptor belongs to a FileHandle, which closes it when an
 * exception leaves the function. System errors are thrown as RuntimeFailure with the path in the
 * text; a missing file is not an error when reading.
 */
#include "dialog/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "dialog/Records.h"
#include "platform/EventLoop.h"

namespace flimm {

namespace {

// --- UTF-8 and Windows-1252 ---

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        // 0xC0 and 0xC1 could only start overlong forms, which is why two-byte sequences need no
        // range check below.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; this also keeps the loop below
        // from reading past the end.
        if (s.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(s[i + k])) return false;
            // Each continuation byte adds six bits: C3 96 gives 0x03, then 0x03 << 6 | 0x16 =
            // U+00D6, Ö.
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // Overlong forms, surrogates and anything past U+10FFFF are not UTF-8.
        if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes suffice, since the code points come from single bytes or the 16-bit table.
        // U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// 0x80-0x9F; the five bytes Windows-1252 leaves open keep their C1 code points.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// --- Files ---

std::string errorText(int error) { return std::generic_category().message(error); }

RuntimeFailure readFailure(const std::filesystem::path& file, int error) {
    return RuntimeFailure("Die Datei " + file.string() + " kann nicht gelesen werden: " + errorText(error));
}

RuntimeFailure writeFailure(const std::filesystem::path& file, int error) {
    return RuntimeFailure("Die Datei " + file.string() + " konnte nicht geschrieben werden: " + errorText(error));
}

// Sole owner of a descriptor; a copy would close it a second time.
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
        // Cleared even if the close failed, so that the destructor does not close a number that
        // may already belong to another file.
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> readIfExists(const std::filesystem::path& file) {
    FileHandle handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (handle.get() < 0) {
        // Only a path that does not exist gives nullopt. An empty file gives an empty string, and
        // a refused permission throws.
        if (errno == ENOENT) return std::nullopt;
        throw readFailure(file, errno);
    }
    std::string bytes;
    std::array<char, 16384> buffer{};
    for (;;) {
        // A read may return less than the buffer holds; only 0 means the end. A directory can be
        // opened like this but fails here, and so throws.
        ssize_t count = ::read(handle.get(), buffer.data(), buffer.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw readFailure(file, errno);
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return bytes;
}

namespace {

mode_t modeForNewFile(const std::filesystem::path& file) {
    struct stat old {};
    // The rename puts a new file in place of the old one, so the old permission bits have to be
    // carried over.
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    // mkstemp creates 0600; a fresh file should get what open() would have given it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 gives 0644.
    return 0666 & ~mask;
}

}  // namespace

std::string decodeText(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom)) bytes.remove_prefix(bom.size());
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // From 0xA0 up, a Windows-1252 byte equals its code point: 0xFC is U+00FC, ü.
        appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte});
    }
    return text;
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const mode_t mode = modeForNewFile(file);
    // Same directory as the target, because rename cannot cross file systems. mkostemp replaces
    // the six X in place, so the string then holds the real name.
    std::string temporary = file.string() + ".tmp-XXXXXX";
    FileHandle handle(::mkostemp(temporary.data(), O_CLOEXEC));
    if (handle.get() < 0) throw writeFailure(file, errno);
    // The error comes in as an argument, read before unlink can change errno.
    auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        return writeFailure(file, error);
    };
    // Unlike a mode given at creation, fchmod is not reduced by the umask.
    if (::fchmod(handle.get(), mode) != 0) throw abandon(errno);
    while (!bytes.empty()) {
        ssize_t count = ::write(handle.get(), bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            throw abandon(errno);
        }
        // write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    // The data must be on disk before the rename makes it the only copy.
    if (::fsync(handle.get()) != 0) throw abandon(errno);
    // Closed before the rename, since some file systems report a failed write only here.
    if (int error = handle.close(); error != 0) throw abandon(error);
    // Until this succeeds the old file is untouched; afterwards the path names the complete new
    // one.
    if (::rename(temporary.c_str(), file.c_str()) != 0) throw abandon(errno);
}

}  // namespace flimm
