// SPDX-License-Identifier: GPL-3.0-or-later
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace flimm::test {
namespace {

using WindowTest = GameTest;

// Built and started in the order the program entry has: both windows, then
// their views, then the timers and the first showing.
TEST_F(WindowTest, ABrokenBestScoreWaitsUntilTheProgramStandsAndNothingRunsBefore) {
    spill(dir.path / "flimmsen.ini", "[Einstellungen]\nHoechstePunktzahl=abc           Zoe\n");
    desktop.answerNextBox(true, 5000);  // the player reads it for five seconds, the game runs behind it
    program.reset();
    build();
    EXPECT_TRUE(desktop.boxes.empty());
    loop.startProgram([this] { program->start(); });
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 1000));
    EXPECT_EQ(desktop.boxes.at(0).text, "'abc' ist kein gültiger Integerwert.");
    EXPECT_EQ(desktop.boxes.at(0).kind, "error");
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 7000));
    EXPECT_EQ(dialog().LabelHoechstePunktzahl, "Höchste Punktzahl bisher: ");
    desktop.answerNextBox(true);
    pressEnter();  // the start reads the record again, and stops at it
    ASSERT_TRUE(runUntil([&] { return desktop.boxes.size() == 2 && !desktop.boxOpen; }, 1000));
    EXPECT_TRUE(dialog().Visible());
    EXPECT_FALSE(ball().Visible);  // no ball served
}

TEST_F(WindowTest, CreationSetsThePathsWithOneTrailingSlash) {
    EXPECT_EQ(game().StartVerzeichnis, dir.str());
    EXPECT_EQ(game().IniDateiName, dir.str() + "flimmsen.ini");
    game().FormCreate("/");
    EXPECT_EQ(game().StartVerzeichnis, "/");
    EXPECT_EQ(game().IniDateiName, "/flimmsen.ini");
}

TEST_F(WindowTest, LayoutRestoreFollowsTheScreen) {
    struct Case {
        Size screen;
        int paddleTop;
        bool landscape;
    } cases[] = {{{1280, 720}, 685, true},  {{1280, 759}, 724, true},  {{1280, 760}, 650, true},
                 {{1280, 1024}, 650, true}, {{1024, 1024}, 650, true}, {{768, 1024}, 650, false}};
    for (const auto& c : cases) {
        desktop.screen = c.screen;
        scene().Image1.Top = 5;
        scene().Image1.Height = 700;
        scene().balken.Top = 600;
        scene().ImageTextLinks.Top = 168;
        scene().Ballon.Top = 340;
        scene().Ballon.Left = 180;
        game().Timer1Timer();
        EXPECT_EQ(scene().balken.Top, c.paddleTop);
        EXPECT_EQ(scene().Image1.Top, c.landscape ? 0 : 5);
        EXPECT_EQ(scene().Image1.Height, c.landscape ? 760 : 700);
        EXPECT_EQ(scene().ImageTextLinks.Top, c.landscape ? 167 : 168);
        EXPECT_EQ(scene().Ballon.Top, c.landscape ? 396 : 340);
        EXPECT_EQ(scene().Ballon.Left, 180);
    }
}

TEST_F(WindowTest, TheLayoutTimerTicksEveryTwoSeconds) {
    game().TimerKugelAb.setEnabled(false);  // no ball in play
    loop.advance(1999);
    EXPECT_EQ(scene().ImageTextLinks.Top, 168);
    loop.advance(1);
    EXPECT_EQ(scene().ImageTextLinks.Top, 167);
}

TEST_F(WindowTest, ALayoutTickPutsAHeldPaddleBack) {
    game().Image1MouseDown(true);
    EXPECT_EQ(scene().balken.Top, 632);
    game().Timer1Timer();
    EXPECT_EQ(scene().balken.Top, 650);
    game().Image1MouseUp(true);
    EXPECT_EQ(scene().balken.Top, 668);
}

// The display count may stand anywhere after other programs' calls; the
// cursor is shown at 0 or more.
TEST_F(WindowTest, HidingAndShowingTheCursorWorkFromAnyDisplayCount) {
    for (int start = -3; start <= 2; ++start) {
        desktop.cursorCount = start;
        game().hideCursor();
        EXPECT_LT(desktop.cursorCount, 0) << "hide from " << start;
        game().showCursor();
        EXPECT_GE(desktop.cursorCount, 0) << "show after hiding from " << start;
        desktop.cursorCount = start;
        game().showCursor();
        EXPECT_GE(desktop.cursorCount, 0) << "show from " << start;
        game().hideCursor();
        EXPECT_LT(desktop.cursorCount, 0) << "hide after showing from " << start;
    }
}

TEST_F(WindowTest, ActivationDuringPlayHidesAndKeepsTheTableOnTop) {
    desktop.cursorCount = -1;
    game().AppDeactivate();
    EXPECT_GE(desktop.cursorCount, 0);
    EXPECT_EQ(desktop.raises, 1);
    game().ApplicationActivate();
    EXPECT_LT(desktop.cursorCount, 0);
    game().FormPaint();
    EXPECT_EQ(desktop.clip, (Rect{0, 0, 1280, 1024}));
}

TEST_F(WindowTest, WithTheDialogOpenTheCursorStaysVisibleAndFree) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    act([&] {
        desktop.clip = Rect{0, 0, 800, 768};  // as a paint during play left it
        game().AppDeactivate();
        game().ApplicationActivate();
        game().FormPaint();
    });
    loop.advance(1);
    EXPECT_GE(desktop.cursorCount, 0);
    EXPECT_EQ(desktop.raises, 0);
    EXPECT_EQ(desktop.clip, std::nullopt);
}

TEST_F(WindowTest, TheClockShowsTheLongTimeEverySecond) {
    game().TimerKugelAb.setEnabled(false);  // no ball in play
    desktop.clockBaseMs = ((14 * 60 + 5) * 60 + 8) * 1000;
    loop.advance(1000);
    EXPECT_EQ(scene().UhrzeitLabel.Caption, "14:05:09");
    EXPECT_EQ(scene().UhrzeitLabel.Width, desktop.textWidth("14:05:09", scene().UhrzeitLabel.look.font));
}

TEST_F(WindowTest, WhileTheFirstDialogWaitsTheMirrorStepsOncePerSecond) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 900));
    int left = scene().Spiegel.Left;
    EXPECT_EQ(left, 466);
    for (int k = 1; k <= 5; ++k) {
        loop.advance(1000 * k - 1 - loop.now());
        EXPECT_EQ(scene().Spiegel.Left, left) << "just before step " << k;
        loop.advance(1);
        EXPECT_NE(scene().Spiegel.Left, left) << "step " << k;
        left = scene().Spiegel.Left;
    }
    EXPECT_EQ(scene().PunktestandLabel.Caption, "0");  // nothing on the table scored on its own
}

struct Seen {
    Point at;
    bool visible;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// A game with the ball held still where it is put: what moves or hides it
// next, and when.
class ReactionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startFirstGame();
        program->onChanged = [this] {
            if (!placed) return;
            if (now() == last) return;
            last = now();
            changedAt.push_back(loop.now() - placedAt);
        };
    }
    // Puts the ball at `at` 3 ms into a 300 ms stretch of the game's clock.
    void putAt(Point at) {
        loop.advance(300 - loop.now() % 300 + 3);
        placedAt = loop.now();
        act([this, at] {
            game().TimerKugelAb.setEnabled(false);
            ball().Left = at.x;
            ball().Top = at.y;
            last = now();
            placed = true;
        });
    }

    // A hidden ball is seen nowhere, wherever it is moved meanwhile.
    Seen now() {
        if (!ball().Visible) return {};
        return {{ball().Left, ball().Top}, true};
    }

    bool placed = false;
    std::int64_t placedAt = 0;
    Seen last{};
    std::vector<std::int64_t> changedAt;  // ms after the ball was put down
};

TEST_F(ReactionTest, ThePaddleFollowsTheMouseWithinFiveMilliseconds) {
    putAt({380, 400});
    loop.advance(0);
    const int left = scene().balken.Left;
    act([this] { desktop.cursor = {400, 650}; });
    loop.advance(1);
    EXPECT_EQ(scene().balken.Left, left);
    loop.advance(1);
    EXPECT_EQ(scene().balken.Left, 400);
}

struct Reaction {
    const char* part;
    Point at;
    std::vector<std::int64_t> moves;  // the first changes of the ball's place or visibility
    friend void PrintTo(const Reaction& r, std::ostream* os) { *os << r.part; }
};

class ReactionBeatTest : public ReactionTest, public ::testing::WithParamInterface<Reaction> {};

TEST_P(ReactionBeatTest, EachPartOfTheTableMovesTheBallOnItsOwnBeat) {
    const auto& c = GetParam();
    putAt(c.at);
    loop.advance(400);
    ASSERT_GE(changedAt.size(), c.moves.size());
    EXPECT_EQ(std::vector<std::int64_t>(changedAt.begin(), changedAt.begin() + c.moves.size()), c.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ReactionBeatTest,
    ::testing::Values(Reaction{"Lulatsch: pushed off at once, thrown 50 ms later", {100, 300}, {7, 57}},
                      Reaction{"left middle point: thrown 50 ms after the look", {360, 240}, {57}},
                      Reaction{"right middle point: thrown 50 ms after the look", {400, 240}, {57}},
                      Reaction{"top right corner: thrown 10 ms after the look", {640, 300}, {17}},
                      Reaction{"top of bumper 1: sent up 10 ms after the look", {604, 280}, {17}},
                      Reaction{"below bumper 1: hidden, thrown down 200 ms later", {604, 360}, {7, 207}},
                      Reaction{"below bumper 2: thrown down 50 ms after the look", {480, 390}, {57}},
                      Reaction{"the balloon: hidden, shown again as it stands upright", {180, 350}, {7, 297}},
                      Reaction{"the paddle: caught, the ball rises a step every 40 ms", {380, 620}, {42, 82, 122}}));

TEST_F(WindowTest, ScoreDisplayGroupsDigitsAndOnlyEverMovesLeft) {
    struct Case {
        int points;
        const char* caption;
    } cases[] = {{999, "999"}, {1, "1.000"}, {9000, "10.000"}, {2147483647 - 10000, "2.147.483.647"}};
    for (const auto& c : cases) {
        game().award(c.points);
        EXPECT_EQ(scene().PunktestandLabel.Caption, c.caption);
    }
    game().Punktestand = 0;
    game().setCaption(scene().PunktestandLabel, "0");
    auto& label = scene().PunktestandLabel;
    label.Left = 648;
    game().award(1000);
    EXPECT_EQ(label.Left, 638);
    game().Punktestand = -1000;
    game().award(1000);
    EXPECT_EQ(label.Caption, "0");
    EXPECT_EQ(label.Left, 638);
    // Its right edge may reach 659; one pixel further moves it.
    label.Left = 659 - label.Width;
    game().CheckPosPunktestand();
    EXPECT_EQ(label.Left + label.Width, 659);
    label.Left = 660 - label.Width;
    game().CheckPosPunktestand();
    EXPECT_EQ(label.Left + label.Width, 650);
}

// Both size themselves to their pictures: a round ball of 32 x 30, a round disc of 160.
TEST_F(WindowTest, TheBallAndTheDiscShowAtTheirSizes) {
    struct Case {
        RoundImage* shown;
        int width, height;
    } cases[] = {{&scene().Kugel, 32, 30}, {&scene().ImageWindow1, 160, 160}};
    for (const auto& c : cases) {
        const RoundImage& e = *c.shown;
        EXPECT_EQ(e.Width, c.width) << e.name;
        EXPECT_EQ(e.Height, c.height) << e.name;
        const int midX = c.width / 2, midY = c.height / 2;
        for (Point p : {Point{0, midY}, Point{c.width - 1, midY}, Point{midX, 0}, Point{midX, c.height - 1}})
            EXPECT_NE(e.shownColorAt(p.x, p.y), kNoColor) << e.name << " " << p.x << "," << p.y;
        EXPECT_EQ(e.shownColorAt(0, 0), kNoColor) << e.name;  // round
    }
    EXPECT_FALSE(scene().Spiegel.picture().empty());  // stretched to its place, so of any size
}

TEST_F(WindowTest, APressOnAPushableElementPushesAndItsReleaseAlwaysArrives) {
    struct Case {
        Point at;
        bool pushes;
    } cases[] = {
        {{10, 10}, true},     // the table picture
        {{400, 140}, true},   // the disc
        {{324, 71}, true},    // the disc's corner: the table beneath
        {{526, 283}, true},   // the mirror
        {{470, 210}, false},  // the ball itself
        {{457, 201}, true},   // the ball's corner: the table beneath
        {{720, 130}, false},  // the QR code picture
        {{650, 45}, false},   // the score label
        {{400, 800}, false},  // the bottom strip
        {{805, 100}, false},  // the panel beside the table
    };
    for (const auto& c : cases) {
        ball().Left = 456, ball().Top = 200, ball().Visible = true;
        scene().balken.Top = 650;
        const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
        game().mousePress(c.at, true);
        EXPECT_EQ(scene().balken.Top, c.pushes ? 632 : 650) << where;
        game().mouseRelease(false);  // another button's release does nothing
        EXPECT_EQ(scene().balken.Top, c.pushes ? 632 : 650) << where;
        game().mouseRelease(true);
        EXPECT_EQ(scene().balken.Top, 650) << where;
        game().mousePress(c.at, false);  // other buttons do nothing
        EXPECT_EQ(scene().balken.Top, 650) << where;
    }
}

}  // namespace
}  // namespace flimm::test
