#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/Records.h"

// Reading and writing the game's small text files, and the two encodings
// they come in; decodeText, storableText and writeFileAtomically are declared
// with the records that use them.

namespace flimm {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence that starts the text; 0 when the
// first byte does not start one (overlong forms and surrogates do not count).
std::size_t utf8SequenceLength(std::string_view text);
bool isValidUtf8(std::string_view text);

// One line without its ending: UTF-8 when it is valid UTF-8, else Windows-1252.
std::string decodeLine(std::string_view bytes);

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

// Nothing when the file does not exist; an existing file that cannot be read throws.
std::optional<std::string> readIfExists(const std::filesystem::path& file);

}  // namespace flimm
