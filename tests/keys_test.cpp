// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>

#include "GameFixture.h"

namespace flimm::test {
namespace {

class KeysTest : public GameTest {
protected:
    void press(int key) {
        act([this, key] { game().FormKeyDown(key); });
    }
};

struct PauseCase {
    int score;
    const char* penalty;
    int after;
    const char* caption;
    friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.score << " points"; }
};

class PauseKeyTest : public KeysTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseKeyTest, AsksWithThePenaltyDueAndGoesOnWithTheReducedScore) {
    const auto& c = GetParam();
    playWith(c.score);
    // Pressed a millisecond after a step of the fall, so that a pin slower
    // than every millisecond would let the next step show.
    ASSERT_TRUE(runUntil([&] { return ball().Visible && ball().Top > 234; }, 5000));
    loop.advance(1);
    press(kKeyP);
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    EXPECT_EQ(desktop.boxes.back().text, std::string("Sie haben die Pausetaste [P] gedrückt. Sie bekommen ") +
                                             c.penalty + " Punkte abgezogen. Weiter spielen?");
    // The pin holds the ball while the question is open: it shows nowhere
    // else at any millisecond, looked at after the timers due then, as a
    // paint comes after them.
    int away = 0;
    {
        Timer look(loop, 1, true, [&] { away += ball().Left != 300 || ball().Top != 400; });
        loop.advance(200);
    }
    EXPECT_EQ(away, 0);
    desktop.answerNextBox(true);
    ASSERT_TRUE(runUntil([&] { return !desktop.boxOpen; }, 100));
    EXPECT_EQ(game().Punktestand, c.after);
    EXPECT_EQ(scene().PunktestandLabel.Caption, c.caption);
    EXPECT_FALSE(loop.ending());
    // Unpinned, the ball falls on from where the pin held it.
    loop.advance(200);
    EXPECT_EQ(ball().Left, 300);
    EXPECT_GT(ball().Top, 400);
}

INSTANTIATE_TEST_SUITE_P(Scores, PauseKeyTest,
                         ::testing::Values(PauseCase{0, "0", 0, "0"}, PauseCase{5000, "5000", 0, "0"},
                                           PauseCase{10000, "10000", 0, "0"}, PauseCase{10001, "10000", 1, "1"},
                                           PauseCase{25000, "10000", 15000, "15.000"}));

TEST_F(KeysTest, PauseAnsweredNoRecordsTheGameAtTheEndAndEnds) {
    playWith(500);
    press(kKeyP);
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    desktop.answerNextBox(false);
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    EXPECT_EQ(dialog().ListBox1.back(), "0");
    EXPECT_EQ(dialog().ListBox2.back(), "Eva");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "flimmsen.ini"));
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "0          Eva\r\n");
}

TEST_F(KeysTest, EscapeKeepsABeatenBestScoreAndSavesTheList) {
    spill(dir.path / "Punkte.txt", "1.000 Ute\n");
    playWith(12345);
    press(kKeyEscape);
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    EXPECT_EQ(slurp(dir.path / "flimmsen.ini"),
              "[Einstellungen]\r\nHoechstePunktzahl=12345" + std::string(11, ' ') + "  Eva \r\n");
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"),
              "1.000" + std::string(10, ' ') + "Ute\r\n12.345" + std::string(10, ' ') + "Eva\r\n");
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(KeysTest, AReductionNeverMovesTheScoreLabelRight) {
    playWith(25000);
    const int left = scene().PunktestandLabel.Left;
    press(kKeyP);
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    desktop.answerNextBox(true);
    ASSERT_TRUE(runUntil([&] { return !desktop.boxOpen; }, 100));
    EXPECT_LE(scene().PunktestandLabel.Left, left);
}

TEST_F(KeysTest, AListThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
    playWith(0);
    std::filesystem::create_directory(dir.path / "Punkte.txt");  // a directory stands in the way
    desktop.answerNextBox(true);                                 // the error box
    press(kKeyEscape);
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].kind, "error");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "Punkte.txt"));
}

// Esc, or P answered Nein, while the first serve still waits for the dialog:
// no game has started, so none is listed.
class EarlyKeyTest : public KeysTest, public ::testing::WithParamInterface<int> {};

TEST_P(EarlyKeyTest, AKeyBeforeTheFirstDialogListsNoGameAndKeepsTheRows) {
    spill(dir.path / "Punkte.txt", "12.345          Hans\r\n500          Eva\r\n");
    showMainWindow();
    loop.advance(100);
    ASSERT_FALSE(dialog().Visible());
    desktop.answerNextBox(false);
    press(GetParam());
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 1000));
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "12.345          Hans\r\n500          Eva\r\n");
}

INSTANTIATE_TEST_SUITE_P(Keys, EarlyKeyTest, ::testing::Values(kKeyEscape, kKeyP));

TEST_F(KeysTest, OtherKeysDoNothing) {
    playWith(700);
    for (int key : {13, 32, 81, 112}) press(key);
    loop.advance(10);
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(game().Punktestand, 700);
    EXPECT_FALSE(loop.ending());
}

}  // namespace
}  // namespace flimm::test
