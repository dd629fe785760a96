// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/Records.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "dialog/Text.h"
#include "platform/EventLoop.h"

namespace flimm {

namespace {

// The settings file's values went through a 255-character buffer, terminator included.
constexpr std::size_t kMaxRecord = 255;
// 254 bytes of payload. profileString cuts a value here and bestScoreRecord builds nothing longer,
// so a best score stored by this code is read back uncut.
constexpr std::size_t kMaxValue = kMaxRecord - 1;

// Folds A to Z alone, whatever the locale. Bytes of multi-byte UTF-8 characters pass through, so
// names that differ in the case of an umlaut do not match.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Longest prefix within limit bytes that does not end inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte cut off. While it is a continuation byte, its character began
    // earlier, so end moves back to the lead byte. With limit 4, "abcä" has 5 bytes and text[4] is
    // the second byte of ä; end becomes 3 and "abc" is left.
    std::size_t end = limit;
    while (end > 0 && isContinuation(text[end])) --end;
    return text.substr(0, end);
}

// Both views point into the content given to splitLines, which must outlive the lines.
struct Line {
    std::string_view bytes;  // as stored, kept so that a rewrite reproduces the line
    std::string_view ending;
    std::string text;  // decoded, for the settings file only
};

// LF, CR LF and a lone CR all end a line; a last line without an ending counts.
std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        // Without a further line break the search yields npos; min turns that into the end of the
        // content, so the last line gets an empty ending.
        std::size_t end = std::min(content.find_first_of("\r\n", start), content.size());
        std::size_t next = end;
        if (next < content.size()) {
            ++next;
            if (content[end] == '\r' && next < content.size() && content[next] == '\n') ++next;
        }
        std::string_view bytes = content.substr(start, end - start);
        // Bytes and endings joined in order give the content back exactly; withProfileString
        // relies on this to leave other lines untouched.
        lines.push_back({bytes, content.substr(end, next - end), {}});
        start = next;
    }
    return lines;
}

// --- Settings file ---

std::optional<std::string> sectionName(std::string_view line) {
    std::string text = trimmed(line);
    // The size test comes first because front() and back() need a non-empty string.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    return trimmed(std::string_view(text).substr(1, text.size() - 2));
}

// Looser than sectionName on purpose of the search in locate: a line such as "[abc" names no
// section but still ends the one above it.
bool opensSection(std::string_view line) {
    std::string text = trimmed(line);
    return !text.empty() && text.front() == '[';
}

// Only the first '=' separates, so a value may contain more of them. A line without one is no
// entry.
std::optional<std::string> keyOf(std::string_view line) {
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return trimmed(line.substr(0, equals));
}

// Indices into the vector of lines. sectionEnd means something only when section is not none.
struct Location {
    static constexpr std::size_t none = std::string_view::npos;
    std::size_t section = none;
    std::size_t sectionEnd = 0;  // one past the section's last line
    std::size_t key = none;
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location at;
    // The first section of that name wins; a later one with the same name is not searched.
    for (std::size_t i = 0; i < lines.size() && at.section == Location::none; ++i) {
        auto name = sectionName(lines[i].text);
        if (name && equalsIgnoringCase(*name, section)) at.section = i;
    }
    if (at.section == Location::none) return at;
    std::size_t i = at.section + 1;
    for (; i < lines.size() && !opensSection(lines[i].text); ++i) {
        auto found = keyOf(lines[i].text);
        // The first matching key is kept, but the loop runs on because sectionEnd is needed as
        // well.
        if (at.key == Location::none && found && equalsIgnoringCase(*found, key)) at.key = i;
    }
    at.sectionEnd = i;
    return at;
}

}  // namespace

int parseInteger(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    // An empty text or a sign alone has no digits and is refused.
    bool valid = !digits.empty();
    for (char c : digits) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most ten times the limit plus nine and cannot
        // overflow long long, however long the text is.
        if (value > limit) {
            valid = false;
            break;
        }
    }
    // Made storable: a NUL would end the box's text early, a line break would tear it.
    if (!valid) throw RuntimeFailure("'" + storableText(text) + "' ist kein gültiger Integerwert.");
    return static_cast<int>(negative ? -value : value);
}

namespace {

// The settings file's lines, decoded each on its own, after a byte-order mark
// that is kept apart so that a rewrite puts it back.
struct Profile {
    // mark, body and lines refer to the content or to the constant mark, so the caller's bytes
    // must outlive the Profile. Only the decoded texts are owned.
    explicit Profile(std::string_view content) {
        if (content.starts_with(kByteOrderMark)) {
            mark = kByteOrderMark;
            content.remove_prefix(mark.size());
        }
        body = content;
        lines = splitLines(content);
        for (Line& line : lines) line.text = decodeLine(line.bytes);
    }
    std::string_view mark;
    std::string_view body;
    std::vector<Line> lines;
};

}  // namespace

std::string profileString(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view fallback) {
    Profile profile(content);
    Location at = locate(profile.lines, section, key);
    if (at.key == Location::none) return std::string(fallback);
    // locate found this key through keyOf, so the line is certain to contain '='.
    std::string_view line = profile.lines[at.key].text;
    std::string value = trimmed(line.substr(line.find('=') + 1));
    // At least two characters are required, so a single quote mark stays as the value. Blanks
    // inside the quotes survive, since nothing is trimmed afterwards.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(utf8Prefix(value, kMaxValue));
}

std::string withProfileString(std::string_view content, std::string_view section, std::string_view key,
                              std::string_view value) {
    Profile profile(content);
    const auto& lines = profile.lines;
    Location at = locate(lines, section, key);
    std::string result(profile.mark);
    if (at.section == Location::none) {
        result += profile.body;
        // A last line without an ending is closed first, or the new section header would be glued
        // to it.
        if (!profile.body.empty() && profile.body.back() != '\n' && profile.body.back() != '\r') result += "\r\n";
        // Appended piece by piece: GCC 12 misreads "[" + std::string as an overlapping copy (-Wrestrict).
        result.append("[").append(section).append("]\r\n").append(key).append("=");
        result.append(storableText(value)).append("\r\n");
        return result;
    }
    // An existing key keeps the spelling the file gave it.
    std::string keyLine =
        (at.key != Location::none ? *keyOf(lines[at.key].text) : std::string(key)) + "=" + storableText(value);
    // A new key goes after the section's last entry, ahead of blank lines that part it from the next.
    std::size_t insertAfter = at.section;
    // The header itself is never blank, so an empty section gets its key right below it. With the
    // header at 0, an entry at 1, a blank line at 2 and the next header at 3, insertAfter becomes
    // 1.
    for (std::size_t i = at.section; i < at.sectionEnd; ++i) {
        if (!trimmed(lines[i].text).empty()) insertAfter = i;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A missing key is npos, which no index equals, so then all lines are copied as stored.
        result += i == at.key ? std::string_view(keyLine) : lines[i].bytes;
        if (at.key == Location::none && i == insertAfter) {
            // If the file ends here without a line break, one is supplied so that the key starts
            // its own line.
            result += lines[i].ending.empty() ? "\r\n" : lines[i].ending;
            result += keyLine + "\r\n";
        } else {
            result += lines[i].ending;
        }
    }
    return result;
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    auto bytes = readIfExists(file);
    if (!bytes) return std::string(fallback);
    return profileString(*bytes, section, key, fallback);
}

void writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    // An unreadable file throws here and is never replaced by one holding this key alone.
    std::string content = readIfExists(file).value_or(std::string());
    // The file is rewritten whole, with the old content read just before.
    writeFileAtomically(file, withProfileString(content, section, key, value));
}

std::optional<BestScore> bestScoreFrom(std::string_view settingsContent) {
    std::string value = profileString(settingsContent, kSection, kBestScoreKey, "");
    std::string name;
    // The first space parts points from name. "1234           Anna" gives the points 1234 and a
    // caption with "1.234", eight spaces and "Anna". The name is taken before resize cuts it off.
    if (std::size_t space = value.find(' '); space != std::string::npos) {
        name = trimmed(std::string_view(value).substr(space));
        value.resize(space);
    }
    if (value.empty()) return std::nullopt;
    BestScore best;
    best.points = parseInteger(value);
    best.caption = "Höchste Punktzahl bisher: " + groupDigits(value) + std::string(8, ' ') + name;
    return best;
}

std::optional<BestScore> readBestScore(const std::filesystem::path& settings) {
    auto bytes = readIfExists(settings);
    if (!bytes) return std::nullopt;
    return bestScoreFrom(*bytes);
}

std::string bestScoreRecord(int punktestand, const std::string& spielerName) {
    // An int takes at most 11 characters, so this is at most 22 bytes and the subtraction below
    // cannot wrap.
    std::string record = std::to_string(punktestand) + std::string(11, ' ');
    // Made storable before the cut, because an invalid byte grows to the three bytes of U+FFFD.
    record += utf8Prefix(storableText(spielerName), kMaxValue - record.size());
    return record;
}

void keepBestScore(const std::filesystem::path& settings, int punktestand, int hoechstpunktzahl,
                   const std::string& spielerName) {
    // A tie writes nothing, so the earlier record stays. The score to beat is the caller's; the
    // file is not read for it.
    if (punktestand <= hoechstpunktzahl) return;
    writeProfileString(settings, kSection, kBestScoreKey, bestScoreRecord(punktestand, spielerName));
}

std::vector<ScoreRow> parseScoreList(std::string_view text) {
    std::vector<ScoreRow> rows;
    for (const Line& line : splitLines(text)) {
        std::size_t space = line.bytes.find(' ');
        // Skips blank lines and any other line without a space.
        if (space == std::string_view::npos) continue;
        ScoreRow row{trimmed(line.bytes.substr(0, space + 1)), trimmed(line.bytes.substr(space))};
        // The placeholder's leading blanks do not survive a save: the next read trims the name to
        // "-".
        if (row.name.empty()) row.name = "     -";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string formatScoreList(const std::vector<ScoreRow>& rows) {
    std::string text;
    for (const ScoreRow& row : rows) {
        // parseScoreList splits at the first space, so a score must hold none, or its rest would
        // be read back as part of the name.
        text += storableText(row.score) + std::string(10, ' ') + storableText(row.name) + "\r\n";
    }
    return text;
}

ScoreListRead loadScoreList(const std::filesystem::path& file) {
    FileContent content = readFile(file);
    ScoreListRead result{content.status, {}, std::move(content.failure)};
    // The rows own their strings, so the decoded text may go once they are parsed. For any other
    // status they stay empty.
    if (content.status == ReadStatus::read) result.rows = parseScoreList(decodeText(content.bytes));
    return result;
}

std::vector<ScoreRow> readScoreList(const std::filesystem::path& file) {
    ScoreListRead list = loadScoreList(file);
    if (list.status == ReadStatus::unreadable) throw RuntimeFailure(list.failure);
    // A member of a local is not moved implicitly; without std::move the rows would be copied.
    return std::move(list.rows);
}

// Replaces the whole file, so rows must be the complete list and not just the new entries.
void writeScoreList(const std::filesystem::path& file, const std::vector<ScoreRow>& rows) {
    writeFileAtomically(file, formatScoreList(rows));
}

}  // namespace flimm
