// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/Text.h"

#include <algorithm>
#include <array>

namespace flimm {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string groupDigits(std::string digits) {
    struct Rule {
        std::size_t length;
        std::array<std::size_t, 3> positions;  // 1-based, 0 = unused
    };
    // Longest first: every insertion lengthens the text past the rows still to come.
    constexpr std::array<Rule, 7> rules = {{
        {10, {2, 6, 10}},
        {9, {4, 8, 0}},
        {8, {3, 7, 0}},
        {7, {2, 6, 0}},
        {6, {4, 0, 0}},
        {5, {3, 0, 0}},
        {4, {2, 0, 0}},
    }};
    for (const Rule& rule : rules) {
        if (digits.size() != rule.length) continue;
        for (std::size_t position : rule.positions) {
            if (position != 0) digits.insert(position - 1, 1, '.');
        }
    }
    return digits;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// --- UTF-8 and Windows-1252 ---

std::size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t cp = 0;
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
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(text[k])) return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    }
    // Overlong forms, surrogates and anything past U+10FFFF are not UTF-8.
    if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return length;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = utf8SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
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

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isControl(std::string_view sequence) {
    auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
    // C1 controls, U+0080 to U+009F; old files decode 0x81 and its kin to them.
    if (lead == 0xC2) return static_cast<unsigned char>(sequence[1]) < 0xA0;
    // U+2028 and U+2029 end a line in many editors.
    return sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9";
}

}  // namespace

std::string decodeLine(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte});
    }
    return text;
}

std::string decodeText(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    // CR and LF are the same bytes in both encodings, so every piece between
    // them is decided on its own, and a line ending passes through unchanged.
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        text += decodeLine(bytes.substr(0, end));
        if (end < bytes.size()) text += bytes[end++];
        bytes.remove_prefix(end);
    }
    return text;
}

std::string storableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = utf8SequenceLength(text);
        if (length == 0) {
            out += kReplacement;
            length = 1;
        } else if (text.starts_with("\r\n")) {
            out += ' ';  // one line break, one space
            length = 2;
        } else if (isControl(text.substr(0, length))) {
            out += ' ';
        } else if (text.starts_with(kByteOrderMark)) {
            // Invisible, and at the start of the list it would be read as the mark and lost.
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace flimm
