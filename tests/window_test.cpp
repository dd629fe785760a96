// SPDX-License-Identifier: GPL-3.0-or-later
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
    EXPECT_EQ(game().AnzahlKugeln, 0);
}

TEST_F(WindowTest, CreationSetsThePathsWithOneTrailingSlash) {
    EXPECT_EQ(game().StartVerzeichnis, dir.str());
    EXPECT_EQ(game().IniDateiName, dir.str() + "flimmsen.ini");
    game().FormCreate("/");
    EXPECT_EQ(game().StartVerzeichnis, "/");
    EXPECT_EQ(game().IniDateiName, "/flimmsen.ini");
    EXPECT_EQ(game().ScheibeBreite, 160);
    EXPECT_EQ(game().ScheibeHoehe, 160);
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

TEST_F(WindowTest, CursorDisplayCountLoops) {
    struct Case {
        int start, hidden, shown;
    } cases[] = {{0, -1, 1}, {1, -2, 2}, {2, -1, 3}, {-1, -2, 0}, {-2, -3, 1}, {-3, -4, 0}};
    for (const auto& c : cases) {
        desktop.cursorCount = c.start;
        game().hideCursor();
        EXPECT_EQ(desktop.cursorCount, c.hidden) << "hide from " << c.start;
        desktop.cursorCount = c.start;
        game().showCursor();
        EXPECT_EQ(desktop.cursorCount, c.shown) << "show from " << c.start;
    }
}

TEST_F(WindowTest, ActivationDuringPlayHidesAndKeepsTheTableOnTop) {
    desktop.cursorCount = -1;
    game().AppDeactivate();
    EXPECT_EQ(desktop.cursorCount, 0);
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

// A wrong interval or start state here passes every handler's own test: the
// balloon would lean forever, a stray hang check push the first rise.
TEST_F(WindowTest, TheTimersOfTheTableAsTheFormSetsThemUp) {
    struct Case {
        const char* name;
        Timer MainForm::*timer;
        int interval;
        bool onAtStart;
    } cases[] = {
        {"fall", &MainForm::TimerKugelAb, 50, true},
        {"paddle", &MainForm::Balkentimer, 5, true},
        {"pause pin", &MainForm::TimerPause, 1, false},
        {"rise", &MainForm::TimerKugelAuf, 40, false},
        {"hang check", &MainForm::HaengerLoeserTimer, 3000, false},
        {"upward rebound", &MainForm::TimerAbprallAuf, 10, false},
        {"throw below bumper 1", &MainForm::TimerAbprallAbKeis1, 200, false},
        {"throw below bumper 2", &MainForm::TimerAbprallAbKeis2, 50, false},
        {"Lulatsch", &MainForm::TimerAbprallenLulatsch, 50, false},
        {"left middle", &MainForm::TimerAblenkungLinksMitte, 50, false},
        {"right middle", &MainForm::TimerAblenkungRechtsMitte, 50, false},
        {"corner", &MainForm::TimerAbprallenWinkelRechtsOben, 10, false},
        {"balloon", &MainForm::TimerBallon, 300, true},
        {"mirror", &MainForm::TimerSpiegel, 1000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((game().*c.timer).Interval(), c.interval) << c.name;
        EXPECT_EQ((game().*c.timer).Enabled(), c.onAtStart) << c.name;
    }
}

TEST_F(WindowTest, TimersThatNeverRun) {
    game().TimerKugelAb.setEnabled(false);  // no ball in play
    loop.advance(10000);
    EXPECT_FALSE(game().TimerAbprallAbKeis3.Enabled());
    EXPECT_FALSE(game().MausTimer.Enabled());
}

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

TEST_F(WindowTest, CreationGivesTheDiscTheMirrorAndTheBallTheirPictures) {
    for (const RoundImage* c : {&scene().ImageWindow1, &scene().Kugel}) {
        EXPECT_EQ(c->picture().width, c->Width) << c->name;
        EXPECT_EQ(c->picture().height, c->Height) << c->name;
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
        game().mousePress(c.at, true);
        EXPECT_EQ(game().StarkerStoss, c.pushes) << c.at.x << "," << c.at.y;
        EXPECT_EQ(scene().balken.Top, c.pushes ? 632 : 650);
        game().mouseRelease(false);  // another button's release does nothing
        EXPECT_EQ(game().StarkerStoss, c.pushes) << c.at.x << "," << c.at.y;
        EXPECT_EQ(scene().balken.Top, c.pushes ? 632 : 650);
        game().mouseRelease(true);
        EXPECT_FALSE(game().StarkerStoss);
        EXPECT_EQ(scene().balken.Top, 650);
        game().mousePress(c.at, false);  // other buttons do nothing
        EXPECT_FALSE(game().StarkerStoss);
    }
}

}  // namespace
}  // namespace flimm::test
