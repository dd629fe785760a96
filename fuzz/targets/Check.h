// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dialog/Text.h"

// A broken property is a crash to libFuzzer, which then keeps the input.
#define FUZZ_REQUIRE(condition)                                                                \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace flimm::fuzz {

// C0 controls, DEL, the C1 controls U+0080 to U+009F, and the line and
// paragraph separators U+2028 and U+2029.
inline bool hasControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    if (text.find("\xE2\x80\xA8") != std::string_view::npos) return true;
    if (text.find("\xE2\x80\xA9") != std::string_view::npos) return true;
    return false;
}

// Written text: valid UTF-8 with no control character and no byte-order mark.
inline bool isStorable(std::string_view text) {
    return isValidUtf8(text) && !hasControl(text) && text.find(kByteOrderMark) == std::string_view::npos;
}

}  // namespace flimm::fuzz
