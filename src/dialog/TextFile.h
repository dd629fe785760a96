#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Reading and writing the game's small text files; decodeText and
// writeFileAtomically are declared with the records that use them.

namespace flimm {

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Nothing when the file does not exist; an existing file that cannot be read throws.
std::optional<std::string> readIfExists(const std::filesystem::path& file);

}  // namespace flimm
