#include "dialog/Records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/EventLoop.h"

namespace flimm {

namespace {

// The settings file's values went through a 255-character buffer, terminator included.
constexpr std::size_t kMaxRecord = 255;
constexpr std::size_t kMaxValue = kMaxRecord - 1;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Longest prefix within limit bytes that does not end inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && isContinuation(text[end])) --end;
    return text.substr(0, end);
}

struct Line {
    std::string_view text;
    std::string_view ending;  // kept so that a rewrite reproduces the line byte for byte
};

// LF, CR LF and a lone CR all end a line; a last line without an ending counts.
std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        std::size_t next = end + 1;
        if (content[end] == '\r' && next < content.size() && content[next] == '\n') ++next;
        lines.push_back({content.substr(start, end - start), content.substr(end, next - end)});
        start = next;
    }
    return lines;
}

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
        if (s.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(s[i + k])) return false;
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

// Nothing when the file does not exist; an existing file that cannot be read throws.
std::optional<std::string> readIfExists(const std::filesystem::path& file) {
    FileHandle handle(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (handle.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw readFailure(file, errno);
    }
    std::string bytes;
    std::array<char, 16384> buffer{};
    for (;;) {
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

mode_t modeForNewFile(const std::filesystem::path& file) {
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    // mkstemp creates 0600; a fresh file should get what open() would have given it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// --- Settings file ---

std::optional<std::string> sectionName(std::string_view line) {
    std::string text = trimmed(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    return trimmed(std::string_view(text).substr(1, text.size() - 2));
}

bool opensSection(std::string_view line) {
    std::string text = trimmed(line);
    return !text.empty() && text.front() == '[';
}

std::optional<std::string> keyOf(std::string_view line) {
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return trimmed(line.substr(0, equals));
}

struct Location {
    static constexpr std::size_t none = std::string_view::npos;
    std::size_t section = none;
    std::size_t sectionEnd = 0;  // one past the section's last line
    std::size_t key = none;
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location at;
    for (std::size_t i = 0; i < lines.size() && at.section == Location::none; ++i) {
        auto name = sectionName(lines[i].text);
        if (name && equalsIgnoringCase(*name, section)) at.section = i;
    }
    if (at.section == Location::none) return at;
    std::size_t i = at.section + 1;
    for (; i < lines.size() && !opensSection(lines[i].text); ++i) {
        auto found = keyOf(lines[i].text);
        if (at.key == Location::none && found && equalsIgnoringCase(*found, key)) at.key = i;
    }
    at.sectionEnd = i;
    return at;
}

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

int parseInteger(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    bool valid = !digits.empty();
    for (char c : digits) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        value = value * 10 + (c - '0');
        if (value > limit) {
            valid = false;
            break;
        }
    }
    if (!valid) throw RuntimeFailure("'" + std::string(text) + "' ist kein gültiger Integerwert.");
    return static_cast<int>(negative ? -value : value);
}

std::string decodeText(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom)) bytes.remove_prefix(bom.size());
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte});
    }
    return text;
}

std::string profileString(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view fallback) {
    auto lines = splitLines(content);
    Location at = locate(lines, section, key);
    if (at.key == Location::none) return std::string(fallback);
    std::string_view line = lines[at.key].text;
    std::string value = trimmed(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(utf8Prefix(value, kMaxValue));
}

std::string withProfileString(std::string_view content, std::string_view section, std::string_view key,
                              std::string_view value) {
    auto lines = splitLines(content);
    Location at = locate(lines, section, key);
    std::string result;
    if (at.section == Location::none) {
        result = content;
        if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += "\r\n";
        result += "[" + std::string(section) + "]\r\n" + std::string(key) + "=" + std::string(value) + "\r\n";
        return result;
    }
    // An existing key keeps the spelling the file gave it.
    std::string keyLine = (at.key != Location::none ? *keyOf(lines[at.key].text) : std::string(key)) + "=" +
                          std::string(value);
    // A new key goes after the section's last entry, ahead of blank lines that part it from the next.
    std::size_t insertAfter = at.section;
    for (std::size_t i = at.section; i < at.sectionEnd; ++i) {
        if (!trimmed(lines[i].text).empty()) insertAfter = i;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        result += i == at.key ? std::string_view(keyLine) : lines[i].text;
        if (at.key == Location::none && i == insertAfter) {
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
    return profileString(decodeText(*bytes), section, key, fallback);
}

void writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::string content = decodeText(readIfExists(file).value_or(std::string()));
    writeFileAtomically(file, withProfileString(content, section, key, value));
}

std::optional<BestScore> readBestScore(const std::filesystem::path& settings) {
    std::string value = readProfileString(settings, kSection, kBestScoreKey, "");
    std::string name;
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

std::string bestScoreRecord(int punktestand, const std::string& spielerName) {
    std::string record = std::to_string(punktestand) + std::string(11, ' ');
    record += utf8Prefix(spielerName, kMaxValue - record.size());
    return record;
}

void keepBestScore(const std::filesystem::path& settings, int punktestand, int hoechstpunktzahl,
                   const std::string& spielerName) {
    if (punktestand <= hoechstpunktzahl) return;
    writeProfileString(settings, kSection, kBestScoreKey, bestScoreRecord(punktestand, spielerName));
}

std::vector<ScoreRow> parseScoreList(std::string_view text) {
    std::vector<ScoreRow> rows;
    for (const Line& line : splitLines(text)) {
        std::size_t space = line.text.find(' ');
        if (space == std::string_view::npos) continue;
        ScoreRow row{trimmed(line.text.substr(0, space + 1)), trimmed(line.text.substr(space))};
        if (row.name.empty()) row.name = "     -";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string formatScoreList(const std::vector<ScoreRow>& rows) {
    std::string text;
    for (const ScoreRow& row : rows) text += row.score + std::string(10, ' ') + row.name + "\r\n";
    return text;
}

std::vector<ScoreRow> readScoreList(const std::filesystem::path& file) {
    auto bytes = readIfExists(file);
    if (!bytes) return {};
    return parseScoreList(decodeText(*bytes));
}

void writeScoreList(const std::filesystem::path& file, const std::vector<ScoreRow>& rows) {
    writeFileAtomically(file, formatScoreList(rows));
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const mode_t mode = modeForNewFile(file);
    std::string temporary = file.string() + ".tmp-XXXXXX";
    FileHandle handle(::mkostemp(temporary.data(), O_CLOEXEC));
    if (handle.get() < 0) throw writeFailure(file, errno);
    auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        return writeFailure(file, error);
    };
    if (::fchmod(handle.get(), mode) != 0) throw abandon(errno);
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
    if (int error = handle.close(); error != 0) throw abandon(error);
    if (::rename(temporary.c_str(), file.c_str()) != 0) throw abandon(errno);
}

}  // namespace flimm
