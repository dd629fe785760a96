// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/Records.h"

#include <gtest/gtest.h>

#include <climits>

#include "RecordsFixture.h"
#include "dialog/Text.h"
#include "platform/EventLoop.h"

namespace flimm {
namespace {

namespace fs = std::filesystem;
using test::RecordsFiles;

// Eight blanks, the gap between points and name in the best score caption. It stays at the end of
// the caption when there is no name. The stored record uses eleven instead.
const std::string kEight(8, ' ');

// Replaces from left to right and resumes behind the inserted text. That matters here: one caller
// replaces "\r\n" by "\r\n", and a search resuming at the same place would find its own insertion
// forever. The searched text must not be empty, since that is found everywhere.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// --- Text helpers ---

TEST(GroupDigits, GroupsThousandsByLength) {
    // Dots are placed by counting characters from the right, up to ten of them, the length of the
    // largest int. Text of eleven or twelve characters comes back unchanged, as does anything of
    // three or fewer.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"5", "5"},
        {"999", "999"},
        {"1000", "1.000"},
        {"10000", "10.000"},
        {"123456", "123.456"},
        {"1234567", "1.234.567"},
        {"12345678", "12.345.678"},
        {"123456789", "123.456.789"},
        {"2147483647", "2.147.483.647"},
        {"12345678901", "12345678901"},
        {"123456789012", "123456789012"},
        // Works on the text, so a sign counts as a digit.
        {"-1234", "-1.234"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupDigits(c.in), c.out) << "input '" << c.in << "'";
}

TEST(Trimmed, StripsControlsAndSpacesButKeepsNonAscii) {
    // Control characters such as 0x01 go along with the blanks, but only at the two ends; the
    // space between a and b stays.
    EXPECT_EQ(trimmed("\t \r\n a b \x01\x20"), "a b");
    // Bytes above 0x7F are negative as plain char; they must not count as blanks.
    EXPECT_EQ(trimmed("\xC3\xBC"), "\xC3\xBC");
    EXPECT_EQ(trimmed(" \xE2\x82\xAC "), "\xE2\x82\xAC");
    // Nothing but blanks gives an empty string and not a failure.
    EXPECT_EQ(trimmed(" \t "), "");
}

TEST(ParseInteger, AcceptsSignedDecimalsInRange) {
    // A leading plus and leading zeros are allowed. INT_MIN needs care, because its digits without
    // the sign, 2147483648, no longer fit an int, so they cannot be read first and negated
    // afterwards.
    const struct {
        std::string_view text;
        int value;
    } cases[] = {
        {"0", 0},
        {"+17", 17},
        {"-17", -17},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"+2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

TEST(ParseInteger, RejectsEverythingElseWithGermanText) {
    // Blanks are not trimmed here, so a caller has to do that first. "1.000" shows that the
    // grouped form made for display is not read back as a number. 2147483648 and -2147483649 lie
    // one beyond the range, and the twenty nines would not fit 64 bits either.
    for (std::string_view bad : {"", "+", "-", "12a", " 12", "12 ", "1.000", "+-1", "--1", "2147483648", "-2147483649",
                                 "99999999999999999999", "0x10"}) {
        try {
            parseInteger(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const RuntimeFailure& failure) {
            EXPECT_EQ(failure.what(), "'" + std::string(bad) + "' ist kein gültiger Integerwert.");
        }
    }
}

TEST(DecodeText, KeepsUtf8AndReadsAnythingElseAsWindows1252) {
    // A byte order mark is dropped. In the fallback each byte becomes one character: 0x80 turns
    // into the euro sign, 0xFC into ü. The five bytes that Windows-1252 leaves undefined become
    // the control characters of the same number, so no input is refused or shortened.
    const struct {
        std::string_view bytes, text;
    } cases[] = {
        {"J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x8E\xB1", "J\xC3\xBCrgen \xE2\x82\xAC \xF0\x9F\x8E\xB1"},
        {"\xEF\xBB\xBF[Einstellungen]", "[Einstellungen]"},
        {"1.000 J\xFCrgen", "1.000 J\xC3\xBCrgen"},
        {"\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        // Near misses of UTF-8: overlong, surrogate, cut short, beyond U+10FFFF.
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"ab\xC3", "ab\xC3\x83"},
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeText(c.bytes), c.text) << c.bytes;
}

// --- Settings file, pure ---

const std::string kSettings =
    "[Andere]\r\n"
    "HoechstePunktzahl=99\r\n"
    "\r\n"
    "  [einstellungen]  \r\n"
    "; HoechstePunktzahl=1\r\n"
    "ohne Gleichheitszeichen\r\n"
    "  hoechstepunktzahl  =  \"  1234 Hans  \"  \r\n"
    "Geschwindigkeit='3'\r\n"
    "Geschwindigkeit=9\r\n"
    "Leer=\r\n"
    "Einzeln=\"\r\n"
    "Gemischt=\"x'\r\n"
    "[Danach]\r\n"
    "Nur=hier";

// Section and key match without regard to case or surrounding blanks, and the first of two equal
// keys wins, so the speed is 3 and not 9. One pair of equal quotes is taken off and the blanks
// inside it stay; a single quote mark or a mixed pair is part of the value. "Leer=" yields an
// empty value, as the fallback stands only for a key that is absent from its section.
TEST(ProfileString, FindsKeysByTheReadingRulesWhateverTheLineEnds) {
    const struct {
        std::string_view section, key, value;
    } cases[] = {
        {"Einstellungen", "HoechstePunktzahl", "  1234 Hans  "},
        {"EINSTELLUNGEN", "GESCHWINDIGKEIT", "3"},
        {"Einstellungen", "Leer", ""},
        {"Einstellungen", "Einzeln", "\""},
        {"Einstellungen", "Gemischt", "\"x'"},
        {"Andere", "HoechstePunktzahl", "99"},
        {"Danach", "Nur", "hier"},
        {"Einstellungen", "Nur", "fallback"},
        {"Andere", "Geschwindigkeit", "fallback"},
        {"Fehlt", "Nur", "fallback"},
        {"Einstellungen", "ohne Gleichheitszeichen", "fallback"},
    };
    // The same content with each of the three line ends. Its last line has none at all, so
    // "Nur=hier" also checks that the end of the text closes a line.
    for (std::string_view ending : {"\r\n", "\n", "\r"}) {
        const std::string content = replaceAll(kSettings, "\r\n", ending);
        for (const auto& c : cases) {
            EXPECT_EQ(profileString(content, c.section, c.key, "fallback"), c.value)
                << "[" << c.section << "] " << c.key << " with ending " << ending.size();
        }
    }
}

TEST(ProfileString, CutsLongValuesAtACharacterBoundary) {
    // A value is read up to 254 bytes; the rest is dropped without a failure.
    EXPECT_EQ(profileString("[S]\nk=" + std::string(300, 'a'), "S", "k", ""), std::string(254, 'a'));
    // Byte 254 would be the first half of an umlaut.
    std::string umlauts = "a";
    for (int i = 0; i < 200; ++i) umlauts += "\xC3\xBC";
    std::string value = profileString("[S]\nk=" + umlauts, "S", "k", "");
    // After the single "a" each letter takes two bytes and starts at an odd offset. The letter at
    // 253 would end beyond the limit of 254, so the cut moves back to 253: the "a" and 126 whole
    // letters.
    EXPECT_EQ(value, umlauts.substr(0, 253));
}

TEST(WithProfileString, ChangesOnlyTheOneLine) {
    // Mixes all three line ends. The CR after "Geschwindigkeit=1" closes that line by itself, and
    // the CRLF after it is an empty line. The same key stands in two sections, so a change in the
    // wrong one would show.
    const std::string before =
        "; Kopf\n"
        "[Andere]\r\n"
        "Geschwindigkeit=1\r"
        "\r\n"
        "  [EINSTELLUNGEN]\n"
        "  geschwindigkeit = 2 \n"
        "Name=Eva\r\n"
        "\n"
        "\n"
        "[Letzte]\r\n"
        "x=1";
    const struct {
        std::string_view section, key, value, after;
    } cases[] = {
        // Replaced in place, in the file's own spelling and line ending.
        {"Einstellungen", "Geschwindigkeit", "5",
         "; Kopf\n[Andere]\r\nGeschwindigkeit=1\r\r\n  [EINSTELLUNGEN]\ngeschwindigkeit=5\nName=Eva\r\n\n\n"
         "[Letzte]\r\nx=1"},
        // New key after the section's last entry, ahead of the blank lines.
        {"einstellungen", "HoechstePunktzahl", "7 Eva",
         "; Kopf\n[Andere]\r\nGeschwindigkeit=1\r\r\n  [EINSTELLUNGEN]\n  geschwindigkeit = 2 \nName=Eva\r\n"
         "HoechstePunktzahl=7 Eva\r\n\n\n[Letzte]\r\nx=1"},
        // The last line gets an ending before the new one follows.
        {"Letzte", "y", "2",
         "; Kopf\n[Andere]\r\nGeschwindigkeit=1\r\r\n  [EINSTELLUNGEN]\n  geschwindigkeit = 2 \nName=Eva\r\n\n\n"
         "[Letzte]\r\nx=1\r\ny=2\r\n"},
        {"Neu", "k", "v",
         "; Kopf\n[Andere]\r\nGeschwindigkeit=1\r\r\n  [EINSTELLUNGEN]\n  geschwindigkeit = 2 \nName=Eva\r\n\n\n"
         "[Letzte]\r\nx=1\r\n[Neu]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        // The function returns the whole new content and touches no file, so everything around the
        // changed line can be compared byte by byte.
        const std::string after = withProfileString(before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.section << "/" << c.key;
        // Reads the value back through the reader, because both sides must agree on section, key
        // and line ends. The fallback "fehlt" would show a line that was written where the reader
        // does not look.
        EXPECT_EQ(profileString(after, c.section, c.key, "fehlt"), c.value) << c.section << "/" << c.key;
    }
}

TEST(WithProfileString, StartsAnEmptyFileAndFillsAnEmptySection) {
    // With no content to follow, both the section line and the key line are made with CRLF.
    EXPECT_EQ(withProfileString("", kSection, kBestScoreKey, "1000           Eva"),
              "[Einstellungen]\r\nHoechstePunktzahl=1000           Eva\r\n");
    // The key goes directly below its section line and ahead of [B]. A new line gets CRLF even
    // between lines that end in LF; only a replaced line keeps the ending it had.
    EXPECT_EQ(withProfileString("[Einstellungen]\n[B]\n", kSection, "k", "v"), "[Einstellungen]\nk=v\r\n[B]\n");
    // The equal key in [A] does not count as a match, so a new section is added at the end and the
    // old line keeps its value.
    EXPECT_EQ(withProfileString("[A]\nk=1\n", "B", "k", "2"), "[A]\nk=1\n[B]\r\nk=2\r\n");
}

// --- Settings file on disk ---

TEST_F(RecordsFiles, ReadProfileStringFromFile) {
    // A settings file that is not there is the normal first start: the fallback comes back and
    // nothing is thrown.
    EXPECT_EQ(readProfileString(path("fehlt.ini"), kSection, kSpeedKey, "3"), "3");

    put(path("alt.ini"), "[Einstellungen]\r\nName=J\xFCrgen\r\n");
    // The bytes are decoded before the lookup, so the single byte 0xFC of an old file arrives as
    // the two UTF-8 bytes of ü.
    EXPECT_EQ(readProfileString(path("alt.ini"), kSection, "Name", ""), "J\xC3\xBCrgen");

    // Something that exists but cannot be read must throw. Returning the fallback would make it
    // look like a missing setting.
    fs::create_directory(path("verzeichnis.ini"));
    try {
        readProfileString(path("verzeichnis.ini"), kSection, kSpeedKey, "3");
        ADD_FAILURE() << "a directory read as settings";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.what(),
                  "Die Datei " + path("verzeichnis.ini").string() + " kann nicht gelesen werden: ist ein Verzeichnis.");
    }
}

TEST_F(RecordsFiles, WriteProfileStringCreatesThenUpdates) {
    const fs::path ini = path(std::string(kSettingsName));
    writeProfileString(ini, kSection, kSpeedKey, "2");
    EXPECT_EQ(get(ini), "[Einstellungen]\r\nGeschwindigkeit=2\r\n");

    // The player's own line before the first section, the blank line and the other section must
    // survive the update, and the changed line keeps its LF.
    put(ini, "# eigene Zeile\n[Einstellungen]\nGeschwindigkeit=2\n\n[Sonst]\nA=1\n");
    writeProfileString(ini, kSection, kSpeedKey, "4");
    EXPECT_EQ(get(ini), "# eigene Zeile\n[Einstellungen]\nGeschwindigkeit=4\n\n[Sonst]\nA=1\n");
    EXPECT_EQ(entries(), std::vector<std::string>{std::string(kSettingsName)});
}

// --- Best score ---

TEST_F(RecordsFiles, ReadBestScoreFromStoredValues) {
    // The text up to the first space is the number and the rest, trimmed, is the name. Without a
    // space the whole value is the number, and the caption ends in the eight blanks. In the quoted
    // case the profile reader takes off the quotes before the split.
    const struct {
        std::string stored;
        int points;
        std::string caption;
    } cases[] = {
        {"1234567           Hans Peter", 1234567, "Höchste Punktzahl bisher: 1.234.567" + kEight + "Hans Peter"},
        {"1234", 1234, "Höchste Punktzahl bisher: 1.234" + kEight},
        {"1000           ", 1000, "Höchste Punktzahl bisher: 1.000" + kEight},
        {"\"250     \t  Eva  \"", 250, "Höchste Punktzahl bisher: 250" + kEight + "Eva"},
        // The caption groups the stored text, not the number.
        {"+1000 X", 1000, "Höchste Punktzahl bisher: +1.000" + kEight + "X"},
        {"-5 Pech", -5, "Höchste Punktzahl bisher: -5" + kEight + "Pech"},
    };
    const fs::path ini = path("flimmsen.ini");
    for (const auto& c : cases) {
        put(ini, "[Einstellungen]\r\nHoechstePunktzahl=" + c.stored + "\r\n");
        auto best = readBestScore(ini);
        ASSERT_TRUE(best) << c.stored;
        EXPECT_EQ(best->points, c.points) << c.stored;
        EXPECT_EQ(best->caption, c.caption) << c.stored;
    }
}

TEST_F(RecordsFiles, ReadBestScoreWithoutAScore) {
    EXPECT_EQ(readBestScore(path("fehlt.ini")), std::nullopt);
    // Empty file, absent key, empty value and a key in a foreign section all mean that there is no
    // score yet. None of them may reach parseInteger, which throws on empty text.
    for (std::string_view content : {"", "[Einstellungen]\nGeschwindigkeit=3\n",
                                     "[Einstellungen]\nHoechstePunktzahl=\n", "[Andere]\nHoechstePunktzahl=100\n"}) {
        put(path("flimmsen.ini"), content);
        EXPECT_EQ(readBestScore(path("flimmsen.ini")), std::nullopt) << content;
    }
}

TEST_F(RecordsFiles, ReadBestScoreRejectsABadNumber) {
    // Text that is there but is no number is a failure, unlike an absent score. The message quotes
    // only the part before the first space, not the name.
    put(path("flimmsen.ini"), "[Einstellungen]\nHoechstePunktzahl=12a           Hans\n");
    try {
        readBestScore(path("flimmsen.ini"));
        ADD_FAILURE() << "accepted 12a";
    } catch (const RuntimeFailure& failure) {
        EXPECT_STREQ(failure.what(), "'12a' ist kein gültiger Integerwert.");
    }
}

TEST_F(RecordsFiles, KeepBestScoreWritesOnlyANewRecord) {
    const fs::path ini = path("flimmsen.ini");
    // The third argument is the best score so far. Equalling it is no record, so the file is not
    // even created.
    keepBestScore(ini, 1000, 1000, "Eva");
    EXPECT_FALSE(fs::exists(ini));

    const std::string before = "[Einstellungen]\nGeschwindigkeit=3\nHoechstePunktzahl=1000 Eva\n";
    put(ini, before);
    // A tie and a lower score both leave the file byte for byte as it was, including the holder's
    // name.
    keepBestScore(ini, 1000, 1000, "Hans");
    keepBestScore(ini, 999, 1000, "Hans");
    EXPECT_EQ(get(ini), before);

    // The name is stored as given, so thirteen blanks follow the number: eleven of the record and
    // two of the name. Reading trims them, which is why the caption shows plain "Hans".
    keepBestScore(ini, 1500, 1000, "  Hans");
    EXPECT_EQ(get(ini),
              "[Einstellungen]\nGeschwindigkeit=3\nHoechstePunktzahl=1500" + std::string(11, ' ') + "  Hans\n");
    auto best = readBestScore(ini);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->points, 1500);
    EXPECT_EQ(best->caption, "Höchste Punktzahl bisher: 1.500" + kEight + "Hans");
}

TEST_F(RecordsFiles, KeepBestScoreCutsALongName) {
    EXPECT_EQ(bestScoreRecord(1234, "Hans"), "1234" + std::string(11, ' ') + "Hans");
    // Four digits and eleven blanks leave 239 of the 300 letters. The limit equals the one
    // profileString cuts at, so a stored record is not cut again when it is read.
    EXPECT_EQ(bestScoreRecord(1234, std::string(300, 'x')).size(), 254u);  // reads back whole

    // 16 bytes before the name leave an odd count for two-byte letters.
    std::string name;
    for (int i = 0; i < 150; ++i) name += "\xC3\xBC";
    const std::string record = bestScoreRecord(12345, name);
    // Five digits and eleven blanks take 16 of the 254 bytes. The remaining 238 hold 119 whole
    // letters of two bytes each.
    EXPECT_EQ(record, "12345" + std::string(11, ' ') + name.substr(0, 238));

    const fs::path ini = path("flimmsen.ini");
    keepBestScore(ini, 12345, 0, name);
    auto best = readBestScore(ini);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->points, 12345);
    EXPECT_EQ(best->caption, "Höchste Punktzahl bisher: 12.345" + kEight + name.substr(0, 238));
}

// --- Score list ---

TEST(ParseScoreList, SplitsAtTheFirstSpace) {
    // A line without a space, such as "ohneLeerzeichen" or an empty one, is skipped and not
    // reported. In "2.500" the tabs stand before the first space, so they fall to the points and
    // are trimmed there. A lone CR ends a line too, and the last line needs no ending.
    const std::vector<ScoreRow> rows = parseScoreList(
        "1.000 Hans\n"
        "ohneLeerzeichen\r\n"
        "\r\n"
        "2.500\t\t Eva Maria  \r\n"
        "750      \r"
        "12.345  J\xC3\xBCrgen");
    // A row with points but no name gets five blanks and a dash in the name's place.
    const std::vector<ScoreRow> expected = {
        {"1.000", "Hans"}, {"2.500", "Eva Maria"}, {"750", "     -"}, {"12.345", "J\xC3\xBCrgen"}};
    EXPECT_EQ(rows, expected);
}

TEST_F(RecordsFiles, ScoreListRoundTripNormalisesTheFile) {
    const fs::path list = path(std::string(kScoreListName));
    put(list, "1.000 Hans\n2.500\t Eva Maria \r\nkaputt\n500     \r\n12.345\t\tJ\xFCrgen  Klein");
    // Reading and writing back is not neutral: "kaputt" has no space and is gone afterwards, the
    // odd gaps become ten blanks, the line ends CRLF and the text UTF-8.
    writeScoreList(list, readScoreList(list));
    const std::string gap(10, ' ');
    // A tab inside a field is written as a space, so the hand-made row splits there from now on.
    EXPECT_EQ(get(list), "1.000" + gap + "Hans\r\n2.500" + gap + "Eva Maria\r\n500" + gap + "     -\r\n12.345  J" +
                             "\xC3\xBCrgen" + gap + "Klein\r\n");

    const std::vector<ScoreRow> again = readScoreList(list);
    // The second reading differs from the first in two rows. The dash loses its five blanks to
    // trimming, and the last row now splits after 12.345, so the ten blanks written before "Klein"
    // have become part of the name.
    const std::vector<ScoreRow> expected = {
        {"1.000", "Hans"}, {"2.500", "Eva Maria"}, {"500", "-"}, {"12.345", "J\xC3\xBCrgen" + gap + "Klein"}};
    EXPECT_EQ(again, expected);
}

TEST_F(RecordsFiles, ScoreListEdges) {
    const fs::path list = path(std::string(kScoreListName));
    // A list not there yet reads as empty and does not throw.
    EXPECT_TRUE(readScoreList(list).empty());

    // Writing no rows still creates the file, with zero bytes, and that reads back as an empty
    // list just as a missing one does.
    writeScoreList(list, {});
    ASSERT_TRUE(fs::exists(list));
    EXPECT_EQ(fs::file_size(list), 0u);
    EXPECT_TRUE(readScoreList(list).empty());

    put(list, "1.000 J\xFCrgen\r\n");
    EXPECT_EQ(readScoreList(list), (std::vector<ScoreRow>{{"1.000", "J\xC3\xBCrgen"}}));

    fs::remove(list);
    fs::create_directory(list);
    // Only a missing list may pass as empty. A directory in its place has to throw, or the caller
    // would take it for a list without scores.
    EXPECT_THROW(readScoreList(list), RuntimeFailure);
}

}  // namespace
}  // namespace flimm
