// SPDX-License-Identifier: GPL-3.0-or-later
// The line decoder: any bytes become UTF-8, line by line, with the line ends
// where they were; a valid UTF-8 line stays as it is, any other line keeps
// one character per byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Check.h"
#include "dialog/Records.h"

namespace {

// Pieces between single CR or LF bytes, and the separators themselves.
std::vector<std::string_view> pieces(std::string_view text, std::string& separators) {
    std::vector<std::string_view> result;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n");
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return result;
        separators += text[end];
        text.remove_prefix(end + 1);
    }
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += !flimm::isContinuation(c);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flimm;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = decodeText(bytes);
    FUZZ_REQUIRE(isValidUtf8(text));

    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::string endsBefore, endsAfter;
    const auto before = pieces(bytes, endsBefore);
    const auto after = pieces(text, endsAfter);
    FUZZ_REQUIRE(endsBefore == endsAfter);
    FUZZ_REQUIRE(before.size() == after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (isValidUtf8(before[i])) {
            FUZZ_REQUIRE(before[i] == after[i]);
        } else {
            FUZZ_REQUIRE(characters(after[i]) == before[i].size());
        }
    }
    if (!text.starts_with(kByteOrderMark)) FUZZ_REQUIRE(decodeText(text) == text);

    for (std::string_view input : {bytes, std::string_view(text)}) {
        const std::string stored = storableText(input);
        FUZZ_REQUIRE(fuzz::isStorable(stored));
        FUZZ_REQUIRE(storableText(stored) == stored);
        if (fuzz::isStorable(input)) FUZZ_REQUIRE(stored == input);
    }
    return 0;
}
