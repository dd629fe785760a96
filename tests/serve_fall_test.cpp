// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "GameFixture.h"

namespace flimm::test {
namespace {

using ServeTest = GameTest;

TEST_F(ServeTest, FirstShowingWaitsHalfASecondThenOpensTheDialog) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    EXPECT_EQ(loop.now(), 500);
    EXPECT_EQ(view->showings, 1);
    EXPECT_EQ(desktop.cursor, (Point{350, 650}));
    EXPECT_EQ(scene().balken.Left, 350);  // put at 345, then it follows the cursor
    EXPECT_FALSE(ball().Visible);
    EXPECT_FALSE(game().TimerKugelAb.Enabled());
    EXPECT_FALSE(game().Balkentimer.Enabled());
    EXPECT_EQ(desktop.cursorCount, 1);
    EXPECT_TRUE(game().ErsterStart);
    EXPECT_EQ(game().KugelZaehler, 1);
}

TEST_F(ServeTest, EnterStartsAGameOfThreeBallsWithoutTheLongWait) {
    startFirstGame();
    EXPECT_EQ(loop.now(), 1000);  // the serve's 500 ms with the dialog still open
    EXPECT_FALSE(game().ErsterStart);
    EXPECT_EQ(game().AnzahlKugeln, 3);
    EXPECT_EQ(game().KugelZaehler, 1);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "3 Kugeln");
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam");
    EXPECT_TRUE(ball().Visible);
    EXPECT_EQ(ball().Left, 386);
    EXPECT_EQ(ball().Top, 234);
    EXPECT_FALSE(scene().punkte10000.Visible);  // the form shows the jackpot's banner until the first serve
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
    EXPECT_EQ(game().TimerKugelAb.Interval(), 70);
    EXPECT_TRUE(game().Balkentimer.Enabled());
    EXPECT_EQ(desktop.cursorCount, -2);

    ASSERT_TRUE(runUntil([&] { return ball().Top != 234; }, 100));
    EXPECT_EQ(loop.now(), 1070);
    EXPECT_EQ(ball().Top, 255);
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam (1) ");
}

TEST_F(ServeTest, AMissedBallIsLostWithItsSoundAndTheNextFollowsAfterThreeAndAHalfSeconds) {
    startFirstGame();
    missEveryBall();
    act([&] {  // moved by hits during the first ball
        scene().Kreisbumper2.Left = 500;
        scene().Ballon.Left = 260;
        scene().punkte10000.Visible = true;  // a jackpot's banner
    });
    ASSERT_TRUE(runUntil([&] { return !desktop.sounds.empty(); }, 5000));
    EXPECT_EQ(desktop.sounds[0].alias, "SYSTEMEXIT");
    const auto lostAt = loop.now();
    EXPECT_EQ(lostAt, 2080);  // 7 ticks of 70 ms, then 40 ms from Top 380 on
    EXPECT_EQ(game().AnzahlKugeln, 2);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 2 Kugeln");
    EXPECT_FALSE(game().TimerKugelAb.Enabled());
    EXPECT_EQ(scene().Ballon.Top, 340);  // the serve's place, until the layout timer's next tick
    loop.advance(3000);
    EXPECT_FALSE(game().HaengerLoeserTimer.Enabled());  // no ball in play to free

    ASSERT_TRUE(runUntil([&] { return game().TimerKugelAb.Enabled(); }, 5000));
    EXPECT_EQ(loop.now() - lostAt, 3500);
    EXPECT_TRUE(game().HaengerLoeserTimer.Enabled());
    EXPECT_EQ(scene().Kreisbumper2.Left, 450);  // the serve puts them back
    EXPECT_EQ(scene().Ballon.Left, 180);
    EXPECT_FALSE(scene().punkte10000.Visible);
    EXPECT_EQ(ball().Top, 234);
    EXPECT_TRUE(ball().Visible);
    ASSERT_TRUE(runUntil([&] { return ball().Top != 234; }, 200));
    EXPECT_EQ(game().TimerKugelAb.Interval(), 60);
    EXPECT_EQ(scene().Label2.Caption, "Speed = 2 ");
}

// The ball waits hidden at its start, where no zone reacts, and the mirror stands at its start too.
TEST_F(ServeTest, DuringTheWaitBetweenBallsTheBallStaysHiddenAtItsStart) {
    startFirstGame();
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return ball().Top > 400; }, 2000));
    act([&] {
        ball().Left = 360;  // lost here, it would rest in the left middle point's zone
        scene().Spiegel.Left = 200;
    });
    ASSERT_TRUE(runUntil([&] { return !desktop.sounds.empty(); }, 5000));
    const auto lostAt = loop.now();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{386, 234}));
    EXPECT_EQ(scene().Spiegel.Left, 466);
    act([&] { game().BallonGetroffen = true; });  // its payment shows the ball
    loop.advance(600);
    EXPECT_FALSE(ball().Visible);  // hidden again every half second
    ASSERT_TRUE(runUntil([&] { return game().TimerKugelAb.Enabled(); }, 5000));
    EXPECT_EQ(loop.now() - lostAt, 3500);
    EXPECT_EQ(game().Punktestand, 80);  // the balloon's, and nothing else
}

TEST_F(ServeTest, APauseDuringTheWaitBetweenBallsLeavesTheNextBallAtItsStart) {
    startFirstGame();
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return !desktop.sounds.empty(); }, 5000));  // lost; the serve waits
    act([&] { game().FormKeyDown(kKeyP); });
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    loop.advance(100);
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{300, 400}));  // the pin holds it meanwhile
    desktop.answerNextBox(true);
    ASSERT_TRUE(runUntil([&] { return game().TimerKugelAb.Enabled(); }, 5000));
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{386, 234}));
}

TEST_F(ServeTest, ThreeLostBallsBringTheDialogBackWithTheGameRecorded) {
    startFirstGame("  Hans");
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
    loop.advance(0);  // the showing is set up once the dialog has painted
    EXPECT_EQ(desktop.sounds.size(), 3u);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 0 Kugeln");
    EXPECT_FALSE(game().Balkentimer.Enabled());
    EXPECT_EQ(dialog().Caption, "Nochmal die Kugel flimmsen?");
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"0"}));
    EXPECT_EQ(dialog().ListBox2, (std::vector<std::string>{"  Hans"}));
    EXPECT_EQ(dialog().Edit1, "  Hans");
    EXPECT_GE(desktop.cursorCount, 0);
}

TEST_F(ServeTest, TheNextGameStartsFromNothing) {
    loseAGame(12345);
    ASSERT_EQ(scene().PunktestandLabel.Caption, "12.345");
    pressEnter();
    ASSERT_TRUE(runUntil([&] { return !dialog().Visible(); }, 2000));
    loop.advance(0);
    EXPECT_EQ(game().Punktestand, 0);
    EXPECT_EQ(scene().PunktestandLabel.Caption, "0");
    EXPECT_EQ(game().AnzahlKugeln, 3);
    EXPECT_EQ(game().KugelZaehler, 1);
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam");
    EXPECT_EQ(game().TimerKugelAb.Interval(), 70);
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
    EXPECT_TRUE(game().HaengerLoeserTimer.Enabled());
}

// The level row by the balls left and the serves of the game.
TEST_F(ServeTest, SpeedLevels) {
    struct Case {
        int balls, serves, intervalBefore, top;
        int interval;
        const char* caption;
        // clang-format off
    } cases[] = {
        {3, 1, 50, 234, 70, "Speed = Langsam (1) "}, {3, 2, 70, 234, 50, "Speed = 3 "},
        {2, 2, 50, 234, 60, "Speed = 2 "},           {1, 3, 60, 234, 50, "Speed = 3 "},
        {4, 3, 50, 234, 40, "Speed = Schnell (4)"},  {3, 1, 50, 380, 40, "Speed = Langsam (1) "},
        {2, 2, 50, 400, 40, "Speed = 2 "},           {1, 3, 60, 400, 30, "Speed = 3 "},
        {4, 3, 50, 400, 20, "Speed = Schnell (4)"},  {3, 0, 65, 300, 65, "Speed="},
        {0, 0, 70, 400, 40, "Speed="},               {3, 0, 30, 400, 30, "Speed="},
        {3, 1, 50, 379, 70, "Speed = Langsam (1) "},
    };
    // clang-format on
    for (const auto& c : cases) {
        game().AnzahlKugeln = c.balls;
        game().KugelZaehler = c.serves;
        game().TimerKugelAb.setInterval(c.intervalBefore);
        scene().Label2.Caption = "Speed=";
        ball().Left = 100;
        ball().Top = c.top;
        game().TimerKugelAbTimer();
        EXPECT_EQ(game().TimerKugelAb.Interval(), c.interval) << c.balls << " balls, top " << c.top;
        EXPECT_EQ(scene().Label2.Caption, c.caption) << c.balls << " balls, top " << c.top;
        EXPECT_EQ(ball().Top, c.top + 21);
        EXPECT_TRUE(ball().Visible);
    }
}

TEST_F(ServeTest, ThePaddleZoneIncludesItsEdges) {
    auto& paddle = scene().balken;  // Left 528, Top 650, 112 x 35
    struct Case {
        int left, bottom, step;
    } cases[] = {
        {528, 645, 32}, {640, 645, 32}, {527, 645, 21}, {641, 645, 21},
        {560, 638, 32}, {560, 658, 32}, {560, 637, 21}, {560, 659, 21},
    };
    for (const auto& c : cases) {
        game().AnzahlKugeln = 3;
        ball().Left = c.left;
        ball().Top = c.bottom - 30;
        game().TimerKugelAbTimer();
        EXPECT_EQ(ball().Top - (c.bottom - 30), c.step) << "left " << c.left << ", bottom " << c.bottom;
        EXPECT_EQ(paddle.Left, 528);
    }
}

TEST_F(ServeTest, LossLines) {
    // Bottom 699 after the step is lost with the sound; 698 falls on.
    game().ErsterStart = false;
    game().AnzahlKugeln = 2;
    ball().Left = 100;
    ball().Top = 698 - 21 - 30;
    game().TimerKugelAbTimer();
    EXPECT_EQ(ball().Top + 30, 698);
    EXPECT_EQ(game().AnzahlKugeln, 2);
    EXPECT_TRUE(desktop.sounds.empty());

    ball().Top = 699 - 21 - 30;
    game().TimerKugelAbTimer();  // serves the next ball, nested, after 3.5 s
    EXPECT_EQ(desktop.sounds.size(), 1u);
    EXPECT_EQ(game().AnzahlKugeln, 1);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 1 Kugel");
    EXPECT_EQ(loop.now(), 3500);
    EXPECT_EQ(ball().Top, 234);

    // Put at the bottom line by another handler: lost without a step or sound.
    game().AnzahlKugeln = 3;
    ball().Top = 670;
    game().TimerKugelAbTimer();
    EXPECT_EQ(desktop.sounds.size(), 1u);
    EXPECT_EQ(game().AnzahlKugeln, 2);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 2 Kugeln");
    // One pixel above that line it takes its step and is lost with the sound.
    ball().Top = 669;
    game().TimerKugelAbTimer();
    EXPECT_EQ(desktop.sounds.size(), 2u);
    EXPECT_EQ(game().AnzahlKugeln, 1);
}

TEST_F(ServeTest, BumperThreeIsLitRightOfFiveHundred) {
    for (int left : {500, 501}) {
        ball().Left = left;
        ball().Top = 300;
        game().TimerKugelAbTimer();
        EXPECT_EQ(scene().Kreis3Aktiviert.Visible, left > 500);
        EXPECT_EQ(scene().Kreisbumper3.Visible, left <= 500);
    }
}

TEST_F(ServeTest, TheFallReleasesTheTunnelBlocksAtTwoHundredForty) {
    for (int top : {239, 240}) {
        game().SperreLinkerEingang = game().SperreRechterEingang = true;
        game().DrallLinks = game().DrallRechts = 7;
        ball().Top = top;
        game().TimerKugelAbTimer();
        EXPECT_EQ(game().SperreLinkerEingang, top < 240);
        EXPECT_EQ(game().SperreRechterEingang, top < 240);
        EXPECT_EQ(game().DrallLinks, 0);
        EXPECT_EQ(game().DrallRechts, 0);
    }
}

TEST_F(ServeTest, AServeThatFindsTheDialogOpenOnlyBringsItToTheFront) {
    startFirstGame();
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
    act([&] { game().KugelAufStartPos(); });  // a rebound serving while the dialog is up
    ASSERT_TRUE(runUntil([&] { return view->raises == 1; }, 5000));
    EXPECT_EQ(view->showings, 2);
    EXPECT_TRUE(dialog().Visible());
}

// The dialog holds the paddle still: the serve's place shows until the dialog
// closes, then the paddle goes under the cursor.
TEST_F(ServeTest, AGameStartedFromTheDialogShowsThePaddleAtItsServePlaceUntilTheDialogCloses) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    loop.advance(0);
    EXPECT_EQ(scene().balken.Left, 350);
    dialog().Edit1Change("Hans");
    pressEnter();
    loop.advance(0);
    int shownFor = 0;
    for (; dialog().Visible() && shownFor < 2000; ++shownFor) {
        ASSERT_EQ(scene().balken.Left, 345) << shownFor;
        loop.advance(1);
    }
    EXPECT_EQ(shownFor, 500);
    loop.advance(5);
    EXPECT_EQ(scene().balken.Left, 350);
}

}  // namespace
}  // namespace flimm::test
