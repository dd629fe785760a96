// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The texts the two files hold and the dialog shows: digit groups, the two
// encodings the files come in, and the rule that keeps a stored name on one
// line.

namespace flimm {

// Thousands grouped with dots by length (4 to 10 characters): 1234 -> 1.234.
std::string groupDigits(std::string digits);
// Removes spaces and control characters at both ends.
std::string trimmed(std::string_view text);

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence that starts the text; 0 when the
// first byte does not start one (overlong forms and surrogates do not count).
std::size_t utf8SequenceLength(std::string_view text);
bool isValidUtf8(std::string_view text);

// One line without its ending: UTF-8 when it is valid UTF-8, else Windows-1252.
std::string decodeLine(std::string_view bytes);

// Text of a file, decided line by line: a line that is valid UTF-8 stays as it
// is, any other line is Windows-1252 (the older Windows program wrote those,
// and a file may hold both). A leading byte-order mark is dropped.
std::string decodeText(std::string_view bytes);

// Text as the writers store it and the name field takes it: a line break
// (CR LF counts as one) and every other control character, C1 and the
// Unicode line and paragraph separators included, becomes a space, so that
// a name cannot start a line of its own; a byte that is not part of valid
// UTF-8 becomes U+FFFD, so that the line stays UTF-8 and reads back as
// written. U+FEFF (a byte-order mark) is dropped.
std::string storableText(std::string_view text);

}  // namespace flimm
