// SPDX-License-Identifier: GPL-3.0-or-later
// Any name a player can type, paste or bring from an old file survives a game
// recorded in both files, or comes back exactly as the writers' rules make it:
// line breaks and other control characters become spaces, broken bytes U+FFFD, the best-score
// record is cut at a character to stay within 254 bytes, names are trimmed.

#include <gtest/gtest.h>

#include <random>

#include "RecordsFixture.h"
#include "dialog/Records.h"
#include "dialog/Text.h"

namespace flimm {
namespace {

using test::RecordsFiles;

const std::string kReplacement = "\xEF\xBF\xBD";

// What the player typed, and what the files keep of it. No piece starts with
// a continuation byte, so two pieces never join into one character, and no
// piece ends in a lone CR, which a following LF would join into one break.
struct Piece {
    std::string typed, stored;
};
const Piece kPieces[] = {
    {"Eva", "Eva"},
    {" ", " "},
    {"\"", "\""},
    {"'", "'"},
    {"]", "]"},
    {"[", "["},
    {"=", "="},
    {";", ";"},
    {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
    {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"\xF0\x9F\x8E\xB1", "\xF0\x9F\x8E\xB1"},
    {"99.999.999          Champion", "99.999.999          Champion"},
    {"\r\n", " "},
    {"\n", " "},
    {"\rx", " x"},
    {"\xE2\x80\xA8", " "},
    {"\t", " "},
    {std::string(1, '\0'), " "},
    {"\x1B", " "},
    {"\xC2\x85", " "},
    {"\xFF", kReplacement},
    {"\xFC", kReplacement},
    {"\xC3", kReplacement},
    {"\xE2\x82", kReplacement + kReplacement},
    {"\xC0\xAF", kReplacement + kReplacement},
};

Piece repeated(const Piece& piece, int times) {
    Piece result;
    for (int i = 0; i < times; ++i) {
        result.typed += piece.typed;
        result.stored += piece.stored;
    }
    return result;
}

std::vector<Piece> names() {
    std::vector<Piece> all = {
        {"", ""},
        {"   ", "   "},
        {"  Hans  ", "  Hans  "},
        {"\r\n\t", "  "},
        repeated({"x", "x"}, 1000),
        repeated({"\xC3\xBC", "\xC3\xBC"}, 500),
        repeated({"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, 300),
        repeated({"\xFF", kReplacement}, 300),
    };
    std::mt19937 random(4711);
    std::uniform_int_distribution<std::size_t> count(0, 60), pick(0, std::size(kPieces) - 1);
    for (int i = 0; i < 300; ++i) {
        Piece name;
        for (std::size_t n = count(random); n > 0; --n) {
            const Piece& piece = kPieces[pick(random)];
            name.typed += piece.typed;
            name.stored += piece.stored;
        }
        all.push_back(name);
    }
    return all;
}

std::string cutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    while (limit > 0 && isContinuation(text[limit])) --limit;
    return text.substr(0, limit);
}

TEST_F(RecordsFiles, EveryNameSurvivesAGameRecordedInBothFiles) {
    const std::filesystem::path ini = path(std::string(kSettingsName));
    const std::filesystem::path list = path(std::string(kScoreListName));
    const std::string others =
        "[Fenster]\r\nTitel=Gr\xFC\xDF"
        "e\r\n[Einstellungen]\r\nGeschwindigkeit=60\r\n";
    const int scores[] = {1, 1000, 12345, 2147483647};
    int round = 0;
    for (const Piece& name : names()) {
        const int score = scores[round++ % std::size(scores)];
        const std::string digits = std::to_string(score);
        const std::string shown = std::string("'").append(testing::PrintToString(name.typed)).append("'");

        put(ini, others);
        keepBestScore(ini, score, 0, name.typed);
        const std::string record =
            digits + std::string(11, ' ') + cutAtCharacter(name.stored, 254 - digits.size() - 11);
        EXPECT_EQ(get(ini), others + "HoechstePunktzahl=" + record + "\r\n") << shown;
        auto best = readBestScore(ini);
        ASSERT_TRUE(best) << shown;
        EXPECT_EQ(best->points, score) << shown;
        EXPECT_EQ(best->caption, "Höchste Punktzahl bisher: " + groupDigits(digits) + std::string(8, ' ') +
                                     trimmed(cutAtCharacter(name.stored, 254 - digits.size() - 11)))
            << shown;

        const std::vector<ScoreRow> rows = {{"7", "Ute"}, {groupDigits(digits), name.typed}, {"8", "Max"}};
        writeScoreList(list, rows);
        const std::string readName = trimmed(name.stored).empty() ? "     -" : trimmed(name.stored);
        EXPECT_EQ(readScoreList(list),
                  (std::vector<ScoreRow>{{"7", "Ute"}, {groupDigits(digits), readName}, {"8", "Max"}}))
            << shown;
    }
}

}  // namespace
}  // namespace flimm
