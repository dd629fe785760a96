// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <utility>
#include <vector>

#include "GameFixture.h"

namespace flimm::test {
namespace {

class ServeTest : public GameTest {
protected:
    // The fall of the ball served next, from when it shows at its start until
    // it is lost (every ball missed): the Tops it shows and when, in ms after
    // it showed.
    struct Fall {
        std::vector<std::pair<std::int64_t, int>> steps;
        std::int64_t lostAfter = -1;
        // When the ball first showed at this Top.
        std::int64_t at(int top) const {
            for (auto [ms, t] : steps)
                if (t == top) return ms;
            return -1;
        }
    };
    Fall fallOfTheNextBall() {
        Fall fall;
        waitForTheNextBall();
        const auto shown = loop.now();
        const auto sounds = desktop.sounds.size();
        while (desktop.sounds.size() == sounds && loop.now() - shown < 3000) {
            const int top = ball().Top;
            runUntil([&] { return ball().Top != top || desktop.sounds.size() != sounds; }, 3000);
            if (desktop.sounds.size() == sounds) fall.steps.push_back({loop.now() - shown, ball().Top});
        }
        fall.lostAfter = loop.now() - shown;
        return fall;
    }

    // The speed shown for each next ball, and when it reaches Tops 255, 381,
    // 402 and 423 and is lost, in ms after it showed.
    struct SeenFall {
        const char* caption;
        std::int64_t at255, at381, at402, at423, lostAfter;
    };
    void expectTheNextBallsToFall(std::initializer_list<SeenFall> balls) {
        for (const auto& c : balls) {
            const Fall fall = fallOfTheNextBall();
            EXPECT_EQ(scene().Label2.Caption, c.caption);
            EXPECT_EQ(fall.at(255), c.at255) << c.caption;
            EXPECT_EQ(fall.at(381), c.at381) << c.caption;
            EXPECT_EQ(fall.at(402), c.at402) << c.caption;
            EXPECT_EQ(fall.at(423), c.at423) << c.caption;
            EXPECT_EQ(fall.lostAfter, c.lostAfter) << c.caption;
        }
    }
};

TEST_F(ServeTest, FirstShowingWaitsHalfASecondThenOpensTheDialog) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    EXPECT_EQ(loop.now(), 500);
    EXPECT_EQ(view->showings, 1);
    EXPECT_EQ(desktop.cursor, (Point{350, 650}));
    EXPECT_EQ(scene().balken.Left, 350);  // put at 345, then it follows the cursor
    EXPECT_FALSE(ball().Visible);
    EXPECT_EQ(desktop.cursorCount, 1);
    // Behind the dialog neither the ball nor the paddle moves.
    const Point ballAt{ball().Left, ball().Top};
    desktop.cursor = {200, 650};
    loop.advance(1000);
    EXPECT_EQ(scene().balken.Left, 350);
    EXPECT_EQ((Point{ball().Left, ball().Top}), ballAt);
    EXPECT_FALSE(ball().Visible);
}

TEST_F(ServeTest, EnterStartsAGameOfThreeBallsWithoutTheLongWait) {
    startFirstGame();
    EXPECT_EQ(loop.now(), 1000);  // the serve's 500 ms with the dialog still open
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "3 Kugeln");
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam");
    EXPECT_TRUE(ball().Visible);
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{386, 234}));
    EXPECT_FALSE(scene().punkte10000.Visible);  // the form shows the jackpot's banner until the first serve
    EXPECT_EQ(desktop.cursorCount, -2);

    ASSERT_TRUE(runUntil([&] { return ball().Top != 234; }, 100));
    EXPECT_EQ(loop.now(), 1070);
    EXPECT_EQ(ball().Top, 255);
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam (1) ");
    act([&] { desktop.cursor = {250, 650}; });
    EXPECT_TRUE(runUntil([&] { return scene().balken.Left == 250; }, 10));  // the paddle follows the mouse now
}

// The serve puts the paddle in the middle, whatever the mouse did before,
// while the dialog still shows.
TEST_F(ServeTest, AGameFromTheDialogIsServedWithThePaddleAt345) {
    loseAGame(0);  // the mouse held far left
    mouseAway.reset();
    EXPECT_EQ(scene().balken.Left, 160);
    pressEnter();
    ASSERT_TRUE(runUntil([&] { return scene().balken.Left == 345; }, 10));
    const auto servedAt = loop.now();
    ASSERT_TRUE(runUntil([&] { return scene().balken.Left != 345; }, 1000));
    EXPECT_EQ(loop.now() - servedAt, 505);  // the serve's wait, and the paddle's first move after it
    EXPECT_EQ(scene().balken.Left, 350);    // to the cursor the serve put at 350
    EXPECT_FALSE(dialog().Visible());
}

TEST_F(ServeTest, AMissedBallIsLostWithItsSoundAndTheNextFollowsAfterThreeAndAHalfSeconds) {
    startFirstGame();
    missEveryBall();
    act([&] {  // moved by hits during the first ball
        scene().Kreisbumper2.Left = 500;
        scene().Ballon.Left = 260;
        scene().punkte10000.Visible = true;  // a jackpot's banner
    });
    const auto lostAt = loseABall();
    EXPECT_EQ(desktop.sounds[0].alias, "SYSTEMEXIT");
    EXPECT_EQ(lostAt, 2080);  // 7 ticks of 70 ms, then 40 ms from Top 380 on
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 2 Kugeln");
    EXPECT_FALSE(ball().Visible);
    EXPECT_EQ(scene().Ballon.Top, 340);  // the serve's place, until the layout timer's next tick

    waitForTheNextBall();
    EXPECT_EQ(loop.now() - lostAt, 3500);
    EXPECT_EQ(scene().Kreisbumper2.Left, 450);  // the serve puts them back
    EXPECT_EQ(scene().Ballon.Left, 180);
    EXPECT_FALSE(scene().punkte10000.Visible);
    ASSERT_TRUE(runUntil([&] { return ball().Top != 234; }, 200));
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
    const auto lostAt = loseABall();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{386, 234}));
    EXPECT_EQ(scene().Spiegel.Left, 466);
    act([&] { game().BallonGetroffen = true; });  // its payment shows the ball
    loop.advance(600);
    EXPECT_FALSE(ball().Visible);  // hidden again every half second
    waitForTheNextBall();
    EXPECT_EQ(loop.now() - lostAt, 3500);
    EXPECT_EQ(scene().PunktestandLabel.Caption, "80");  // the balloon's, and nothing else
}

TEST_F(ServeTest, APauseDuringTheWaitBetweenBallsLeavesTheNextBallAtItsStart) {
    startFirstGame();
    missEveryBall();
    loseABall();  // the serve waits
    act([&] { game().FormKeyDown(kKeyP); });
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    loop.advance(100);
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{300, 400}));  // the pin holds it meanwhile
    desktop.answerNextBox(true);
    ASSERT_TRUE(runUntil([&] { return ball().Visible; }, 5000));
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{386, 234}));
}

TEST_F(ServeTest, ThreeLostBallsBringTheDialogBackWithTheGameRecorded) {
    loseAGame(0, "  Hans");
    EXPECT_EQ(desktop.sounds.size(), 3u);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 0 Kugeln");
    EXPECT_EQ(dialog().Caption, "Nochmal die Kugel flimmsen?");
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"0"}));
    EXPECT_EQ(dialog().ListBox2, (std::vector<std::string>{"  Hans"}));
    EXPECT_EQ(dialog().Edit1, "  Hans");
    EXPECT_GE(desktop.cursorCount, 0);
    // Behind the dialog the paddle no longer follows the mouse.
    const int paddleAt = scene().balken.Left;
    mouseAway.reset();
    desktop.cursor = {400, 650};
    loop.advance(100);
    EXPECT_EQ(scene().balken.Left, paddleAt);
}

// The game before ended at the third ball's speed.
TEST_F(ServeTest, TheNextGameStartsFromNothing) {
    loseAGame(12345);
    ASSERT_EQ(scene().PunktestandLabel.Caption, "12.345");
    pressEnter();
    ASSERT_TRUE(runUntil([&] { return !dialog().Visible(); }, 2000));
    const auto servedAt = loop.now();
    EXPECT_EQ(scene().PunktestandLabel.Caption, "0");
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "3 Kugeln");
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam");
    ASSERT_TRUE(runUntil([&] { return ball().Top != 234; }, 200));
    EXPECT_EQ(loop.now() - servedAt, 70);
    EXPECT_EQ(scene().Label2.Caption, "Speed = Langsam (1) ");
    ASSERT_TRUE(runUntil([&] { return ball().Top != 255; }, 200));
    EXPECT_EQ(loop.now() - servedAt, 140);
    act([&] { game().BallonGetroffen = true; });  // the balloon's 80 are the first points
    ASSERT_TRUE(runUntil([&] { return scene().PunktestandLabel.Caption != "0"; }, 1000));
    EXPECT_EQ(scene().PunktestandLabel.Caption, "80");
}

// Each ball of a game, missed, falls faster than the one before, and faster
// again below Top 380.
TEST_F(ServeTest, EachBallOfAGameFallsFasterThanTheOneBefore) {
    startFirstGame();
    missEveryBall();
    expectTheNextBallsToFall({
        {"Speed = Langsam (1) ", 70, 490, 560, 600, 1080},
        {"Speed = 2 ", 40, 400, 460, 500, 980},  // the first step still at the pace the ball before was lost at
        {"Speed = 3 ", 40, 340, 390, 420, 780},
    });
}

// A ball won with the red jackpot, more than three left, speeds the fall up;
// three left after the first ball keep the third ball's speed.
TEST_F(ServeTest, ExtraBallsFromTheRedJackpotSpeedTheFallUp) {
    startFirstGame();
    missEveryBall();
    act([&] { game().AnzahlKugeln = 4; });  // as the jackpot leaves it
    expectTheNextBallsToFall({
        {"Speed = Schnell (4)", 70, 310, 350, 370, 610},
        {"Speed = 3 ", 20, 320, 370, 400, 760},
    });
}

// With the first ball's speed: a step that starts from Top 380 on is followed
// sooner by the next.
TEST_F(ServeTest, TheFallQuickensFromTop380) {
    game().AnzahlKugeln = 3;
    game().KugelZaehler = 1;
    game().TimerKugelAb.setEnabled(true);  // the ball falls
    for (auto [top, msToNextStep] : {std::pair{379, 70}, std::pair{380, 40}}) {
        ball().Left = 386;  // where the ball falls straight
        ball().Top = top;
        game().TimerKugelAbTimer();
        const auto stepped = loop.now();
        ASSERT_TRUE(runUntil([&] { return ball().Top != top + 21; }, 200)) << top;
        EXPECT_EQ(loop.now() - stepped, msToNextStep) << top;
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
    EXPECT_TRUE(desktop.sounds.empty());

    ball().Top = 699 - 21 - 30;
    game().TimerKugelAbTimer();  // serves the next ball, nested, after 3.5 s
    EXPECT_EQ(desktop.sounds.size(), 1u);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 1 Kugel");
    EXPECT_EQ(loop.now(), 3500);
    EXPECT_EQ(ball().Top, 234);

    // Put at the bottom line by another handler: lost without a step or sound.
    game().AnzahlKugeln = 3;
    ball().Top = 670;
    game().TimerKugelAbTimer();
    EXPECT_EQ(desktop.sounds.size(), 1u);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 2 Kugeln");
    // One pixel above that line it takes its step and is lost with the sound.
    ball().Top = 669;
    game().TimerKugelAbTimer();
    EXPECT_EQ(desktop.sounds.size(), 2u);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 1 Kugel");
}

// Both tunnel entries blocked, as a ride leaves one of them: a step of the
// fall from Top 240 on opens them again, and the ball rides from the left entry.
TEST_F(ServeTest, TheFallReopensTheTunnelEntriesFromTop240) {
    for (int top : {239, 240}) {
        game().SperreLinkerEingang = game().SperreRechterEingang = true;
        ball().Left = 192;
        ball().Top = top;
        game().TimerKugelAbTimer();
        ball().Top = 200;  // at the left entry
        game().Punktestand = 0;
        game().TimerAbprallerTimer();
        EXPECT_EQ(game().Punktestand, top < 240 ? 0 : 1000) << top;
        EXPECT_EQ((Point{ball().Left, ball().Top}), top < 240 ? (Point{192, 200}) : (Point{595, 170})) << top;
    }
}

// A rebound still running at the loss of the last ball lets the ball fall
// behind the dialog: no speed applies then, the caption stays.
TEST_F(ServeTest, AFallAfterTheLastBallKeepsTheSpeedShown) {
    loseAGame(0);
    ASSERT_EQ(scene().Label2.Caption, "Speed = 3 ");
    act([&] { game().TimerKugelAb.setEnabled(true); });  // as such a rebound does
    ASSERT_TRUE(runUntil([&] { return ball().Top != 234; }, 200));
    EXPECT_EQ(scene().Label2.Caption, "Speed = 3 ");
}

TEST_F(ServeTest, AServeThatFindsTheDialogOpenOnlyBringsItToTheFront) {
    loseAGame(0);
    act([&] { game().KugelAufStartPos(); });  // a rebound serving while the dialog is up
    ASSERT_TRUE(runUntil([&] { return view->raises == 1; }, 5000));
    EXPECT_EQ(view->showings, 2);
    EXPECT_TRUE(dialog().Visible());
}

}  // namespace
}  // namespace flimm::test
