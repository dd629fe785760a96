// SPDX-License-Identifier: GPL-3.0-or-later
// The two encodings the files come in, what the writers let into a file, and
// readers fed with bytes that no game wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "RecordsFixture.h"
#include "dialog/Records.h"
#include "dialog/Text.h"

namespace flimm {
namespace {

namespace fs = std::filesystem;
using test::RecordsFiles;

const std::string kGap(10, ' ');
const std::string kEleven(11, ' ');

// --- Reading: each line in its own encoding ---

TEST(DecodeText, DecidesEachLineOnItsOwn) {
    const struct {
        std::string_view bytes, text;
    } cases[] = {
        {"J\xC3\xBCrgen\r\nJ\xFCrgen\r\n", "J\xC3\xBCrgen\r\nJ\xC3\xBCrgen\r\n"},
        {"\xEF\xBB\xBF"
         "1.000 J\xFCrgen\n2.000 \xC3\x84nne",
         "1.000 J\xC3\xBCrgen\n2.000 \xC3\x84nne"},
        {"\xFC\r\xC3\xBC\r\xFC", "\xC3\xBC\r\xC3\xBC\r\xC3\xBC"},
        // A sequence is never completed across a line end.
        {"\xC3\r\n\xBC", "\xC3\x83\r\n\xC2\xBC"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeText(c.bytes), c.text) << c.bytes;
}

TEST(ProfileString, ReadsEachLineInItsOwnEncoding) {
    const std::string content =
        "[Einstellungen]\r\nHoechstePunktzahl=1000           J\xC3\xBCrgen\r\nAlt=J\xFCrgen\r\n";
    EXPECT_EQ(profileString(content, kSection, kBestScoreKey, ""), "1000" + kEleven + "J\xC3\xBCrgen");
    EXPECT_EQ(profileString(content, kSection, "Alt", ""), "J\xC3\xBCrgen");
}

TEST(WithProfileString, ChangesNoOtherByteWhateverItsEncoding) {
    const std::string record = "2000" + kEleven + "J\xC3\xBCrgen";
    const std::string line = std::string(kBestScoreKey) + "=" + record;
    const struct {
        std::string before, after;
    } cases[] = {
        // A byte-order mark, Windows-1252 lines and three kinds of line end stay.
        {"\xEF\xBB\xBF[Einstellungen]\r\nHoechstePunktzahl=1000 Alt\r\n; Gr\xFC\xDF"
         "e\n[Andere]\rName=\xC4rger\r\n",
         "\xEF\xBB\xBF[Einstellungen]\r\n" + line + "\r\n; Gr\xFC\xDF" + "e\n[Andere]\rName=\xC4rger\r\n"},
        {"[Einstellungen]\nName=\xC4rger\n\n[B]\n", "[Einstellungen]\nName=\xC4rger\n" + line + "\r\n\n[B]\n"},
        {"\xEF\xBB\xBF; \xE9t\xE9", "\xEF\xBB\xBF; \xE9t\xE9\r\n[Einstellungen]\r\n" + line + "\r\n"},
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF[Einstellungen]\r\n" + line + "\r\n"},
        // The record's own old line may be in the old encoding; its new one is UTF-8.
        {"[Einstellungen]\r\nHoechstePunktzahl=500           J\xFCrgen\r\nX=\xFC",
         "[Einstellungen]\r\n" + line + "\r\nX=\xFC"},
    };
    for (const auto& c : cases) {
        const std::string after = withProfileString(c.before, kSection, kBestScoreKey, record);
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(profileString(after, kSection, kBestScoreKey, ""), record) << c.before;
    }
}

TEST_F(RecordsFiles, KeepBestScoreChangesNoOtherByteOfTheFile) {
    const fs::path ini = path(std::string(kSettingsName));
    put(ini,
        "\xEF\xBB\xBF[Fenster]\nTitel=Gr\xFC\xDF"
        "e\r\n[Einstellungen]\r\nGeschwindigkeit=60\r\n");
    keepBestScore(ini, 1500, 0, "J\xC3\xBCrgen");
    EXPECT_EQ(get(ini),
              "\xEF\xBB\xBF[Fenster]\nTitel=Gr\xFC\xDF"
              "e\r\n[Einstellungen]\r\nGeschwindigkeit=60\r\n"
              "HoechstePunktzahl=1500" +
                  kEleven + "J\xC3\xBCrgen\r\n");
    EXPECT_EQ(readProfileString(ini, "Fenster", "Titel", ""),
              "Gr\xC3\xBC\xC3\x9F"
              "e");
}

// --- Writing: nothing from a name starts a line of its own ---

TEST(StorableText, TurnsControlsIntoSpacesAndBrokenBytesIntoReplacements) {
    const std::string replacement = "\xEF\xBF\xBD";
    // clang-format off
    const struct {
        std::string text, stored;
    } cases[] = {
        {"J\xC3\xBCrgen \xF0\x9F\x8E\xB1 \"]=;'", "J\xC3\xBCrgen \xF0\x9F\x8E\xB1 \"]=;'"},
        {"a\r\nb\tc\x01\x1F\x7F", "a b c   "},  // CR LF is one line break, one space
        {"a\n\rb\r\r\nc", "a  b  c"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a b c"},  // line and paragraph separators
        {std::string("a\0b", 3), "a b"},
        {"\xC2\x85x\xC2\x9F", " x "},           // C1 controls, NEL among them
        {"\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},  // the first letters past them stay
        {"\xFF", replacement},
        {"\xC3", replacement},
        {"\xE2\x82 ", replacement + replacement + " "},
        {"\xC0\xAF", replacement + replacement},
        {"\xED\xA0\x80", replacement + replacement + replacement},
        {replacement, replacement},
        // A byte-order mark leading the list would be taken for the file's own.
        {"\xEF\xBB\xBF" "1.000\xEF\xBB\xBF", "1.000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(storableText(c.text), c.stored) << c.text;
        EXPECT_EQ(storableText(c.stored), c.stored) << c.text;
    }
}

TEST(Writers, ANameCannotForgeALine) {
    const struct {
        std::string name, stored;
    } cases[] = {
        {"Eva\r\n99.999.999          Champion", "Eva 99.999.999          Champion"},
        {"Eva\n[Einstellungen]\nHoechstePunktzahl=99999999 Champion",
         "Eva [Einstellungen] HoechstePunktzahl=99999999 Champion"},
        {"Eva\rX=1", "Eva X=1"},
        {"Eva\xC2\x85Mallory", "Eva Mallory"},
    };
    for (const auto& c : cases) {
        const std::string list = formatScoreList({{"1.000", c.name}});
        EXPECT_EQ(list, "1.000" + kGap + c.stored + "\r\n") << c.name;
        EXPECT_EQ(parseScoreList(decodeText(list)), (std::vector<ScoreRow>{{"1.000", c.stored}})) << c.name;

        const std::string before = "[Einstellungen]\r\nGeschwindigkeit=60\r\n";
        const std::string ini = withProfileString(before, kSection, kBestScoreKey, bestScoreRecord(5000, c.name));
        EXPECT_EQ(ini, before + "HoechstePunktzahl=5000" + kEleven + c.stored + "\r\n") << c.name;
        const auto best = bestScoreFrom(ini);
        ASSERT_TRUE(best) << c.name;
        EXPECT_EQ(best->points, 5000) << c.name;
    }
    // Any value, not only the record.
    EXPECT_EQ(withProfileString("[S]\r\nk=1\r\n", "S", "k", "a\nb=c"), "[S]\r\nk=a b=c\r\n");
}

// --- Bytes no game wrote ---

// Files built from pieces that reach deep into the rules, with random bytes between.
std::string randomFile(std::mt19937& random) {
    // clang-format off
    static const std::string_view pieces[] = {
        "[Einstellungen]", "[einstellungen", "HoechstePunktzahl=", "hoechstepunktzahl =", "Geschwindigkeit=",
        "\r\n", "\n", "\r", " ", "           ", "\t", "\"", "'", "=", "[", "]", "1234", "-", "+", "2147483648",
        std::string_view("\0", 1), "\xEF\xBB\xBF", "\xC3\xBC", "\xFC", "\xF0\x9F\x8E\xB1", "\xC3", "\xE2\x82",
        "1.000", "          Eva",
    };
    // clang-format on
    std::uniform_int_distribution<std::size_t> count(0, 24), pick(0, std::size(pieces)), byte(0, 255);
    std::string file;
    for (std::size_t n = count(random); n > 0; --n) {
        std::size_t p = pick(random);
        file += p < std::size(pieces) ? std::string(pieces[p]) : std::string(1, static_cast<char>(byte(random)));
    }
    return file;
}

bool hasControl(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

TEST(Readers, SurviveRandomBytes) {
    std::mt19937 random(20240611);
    const std::string_view tail = "' ist kein gültiger Integerwert.";
    for (int i = 0; i < 20000; ++i) {
        const std::string file = randomFile(random);
        const std::string text = decodeText(file);
        EXPECT_TRUE(isValidUtf8(text)) << testing::PrintToString(file);
        for (const ScoreRow& row : parseScoreList(text)) {
            EXPECT_EQ(row.score.find_first_of("\r\n"), std::string::npos);
            EXPECT_EQ(row.name.find_first_of("\r\n"), std::string::npos);
        }
        const std::string value = profileString(file, kSection, kBestScoreKey, "");
        EXPECT_TRUE(isValidUtf8(value) && value.size() <= 254) << testing::PrintToString(file);
        try {
            bestScoreFrom(file);
        } catch (const RuntimeFailure& failure) {
            // The whole text reaches the box: no NUL cuts it short, no line break tears it.
            const std::string what = failure.what();
            EXPECT_TRUE(what.starts_with("'") && what.ends_with(tail) && !hasControl(what))
                << testing::PrintToString(file) << " gave " << testing::PrintToString(what);
        }
    }
}

}  // namespace
}  // namespace flimm
