#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two files that outlive a run: the settings file with the best score,
// and the score list. Pure functions over text, plus thin file wrappers that
// write a temporary file and rename it over the old one, so a crash or a full
// disk never destroys what was there. Failures throw RuntimeFailure with a
// German text.

namespace flimm {

inline constexpr std::string_view kSection = "Einstellungen";
inline constexpr std::string_view kBestScoreKey = "HoechstePunktzahl";
inline constexpr std::string_view kSpeedKey = "Geschwindigkeit";
inline constexpr std::string_view kScoreListName = "Punkte.txt";
inline constexpr std::string_view kSettingsName = "flimmsen.ini";

// Thousands grouped with dots by length (4 to 10 characters): 1234 -> 1.234.
std::string groupDigits(std::string digits);
// Removes spaces and control characters at both ends.
std::string trimmed(std::string_view text);
// A decimal integer as the settings file stores it; throws RuntimeFailure.
int parseInteger(std::string_view text);

// Text of a file: UTF-8 as it is; anything not valid UTF-8 is Windows-1252.
std::string decodeText(std::string_view bytes);

// --- Settings file: private-profile rules over the file's text. ---
// Section and key names compare case-insensitively; the value comes back
// trimmed of blanks and of one pair of enclosing quotes; fallback if missing.
std::string profileString(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view fallback);
// Replaces the key's value or adds the key (and the section); every other
// line stays as it was.
std::string withProfileString(std::string_view content, std::string_view section, std::string_view key,
                              std::string_view value);

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view fallback);
void writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

// --- Best score. ---
struct BestScore {
    int points = 0;
    std::string caption;  // "Höchste Punktzahl bisher: 1.234" + 8 spaces + name
};
// Empty when no score is stored; throws RuntimeFailure for a score that is
// not a decimal integer.
std::optional<BestScore> readBestScore(const std::filesystem::path& settings);
// Writes the record when punktestand beats hoechstpunktzahl; the name is cut
// so that the record stays within 255 characters.
void keepBestScore(const std::filesystem::path& settings, int punktestand, int hoechstpunktzahl,
                   const std::string& spielerName);
std::string bestScoreRecord(int punktestand, const std::string& spielerName);

// --- Score list: one row per recorded game. ---
struct ScoreRow {
    std::string score;  // as displayed, with dots
    std::string name;
    friend bool operator==(const ScoreRow&, const ScoreRow&) = default;
};
std::vector<ScoreRow> parseScoreList(std::string_view text);
std::string formatScoreList(const std::vector<ScoreRow>& rows);  // CR LF line ends
// A missing file reads as no rows.
std::vector<ScoreRow> readScoreList(const std::filesystem::path& file);
void writeScoreList(const std::filesystem::path& file, const std::vector<ScoreRow>& rows);

// Writes bytes to a temporary file beside `file`, flushes, and renames it over.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace flimm
