// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

// The two files that outlive a run: the settings file with the best score,
// and the score list. Pure functions over text, plus thin wrappers that read
// and write the files whole. Failures throw RuntimeFailure with a German
// text, never the system's English one.

namespace flimm {

inline constexpr std::string_view kSection = "Einstellungen";
inline constexpr std::string_view kBestScoreKey = "HoechstePunktzahl";
inline constexpr std::string_view kSpeedKey = "Geschwindigkeit";
inline constexpr std::string_view kScoreListName = "Punkte.txt";
inline constexpr std::string_view kSettingsName = "flimmsen.ini";

// A decimal integer as the settings file stores it; throws RuntimeFailure.
int parseInteger(std::string_view text);

// --- Settings file: private-profile rules over the file's bytes. ---
// Each line is decoded on its own (see decodeText). Section and key names
// compare case-insensitively; the value comes back trimmed of blanks and of
// one pair of enclosing quotes, cut to 254 bytes; fallback if missing.
std::string profileString(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view fallback);
// Replaces the key's line or adds it (and the section), with the value made
// storable; every other byte stays as it was, whatever its encoding.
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
std::optional<BestScore> bestScoreFrom(std::string_view settingsContent);
std::optional<BestScore> readBestScore(const std::filesystem::path& settings);
// Writes the record when punktestand beats hoechstpunktzahl; the name is made
// storable and cut at a character so that the record stays within 254 bytes.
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
// CR LF line ends; both fields made storable, so a row is always one line.
std::string formatScoreList(const std::vector<ScoreRow>& rows);

// What reading the score list found. A list that exists but cannot be read
// (no permission, an I/O error, a directory or pipe of that name) may hold
// every game ever recorded: the dialog must not write over it.
struct ScoreListRead {
    ReadStatus status = ReadStatus::missing;
    std::vector<ScoreRow> rows;  // only when read
    std::string failure;         // only when unreadable: German, for the error box
};
// Never throws for a file that cannot be read; that is a status here.
ScoreListRead loadScoreList(const std::filesystem::path& file);
// A missing file reads as no rows; an unreadable one throws RuntimeFailure.
std::vector<ScoreRow> readScoreList(const std::filesystem::path& file);
void writeScoreList(const std::filesystem::path& file, const std::vector<ScoreRow>& rows);

}  // namespace flimm
