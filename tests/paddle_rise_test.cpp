// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"
#include "game/Places.h"

namespace flimm::test {
namespace {

class PaddleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game().TimerKugelAb.setEnabled(true);
        game().DrallLinks = game().DrallRechts = 0;
    }
    // The paddle follows a cursor at x; the ball's centre and bottom are given.
    void paddleTick(int cursorX, int ballCentre, int ballBottom) {
        desktop.cursor = {cursorX, 650};
        ball().Left = ballCentre - 16;
        ball().Top = ballBottom - 30;
        game().BalkentimerTimer();
    }
    bool caught() const { return program->MainForm.TimerKugelAuf.Enabled(); }
    // A ball found twice in one place gets the resolver's push; the paddle
    // catches it, and a throw cuts the rise short.
    void resolverPushCutShort(int left, int top) {
        ball().Left = left;
        ball().Top = top;
        game().HaengerLoeserTimerTimer();
        game().HaengerLoeserTimerTimer();
        paddleTick(400, 456, 660);
        game().TimerKugelAuf.setEnabled(false);
    }
};

TEST_F(PaddleTest, FollowsTheCursorBetweenTheStops) {
    struct Case {
        int cursor, paddle;
        Point cursorAfter;
    } cases[] = {{154, 152, {152, 650}}, {155, 155, {155, 650}}, {400, 400, {400, 650}},
                 {529, 529, {529, 650}}, {530, 529, {529, 650}}, {900, 529, {529, 650}}};
    for (const auto& c : cases) {
        desktop.cursor = {c.cursor, 300};
        game().BalkentimerTimer();
        EXPECT_EQ(scene().balken.Left, c.paddle) << c.cursor;
        if (c.cursor != c.paddle) {
            EXPECT_EQ(desktop.cursor, c.cursorAfter) << c.cursor;
        }
    }
}

TEST_F(PaddleTest, CatchWindowAndItsEdges) {
    struct Case {
        int centre, bottom;
        bool caught;
    } cases[] = {
        {350, 644, false}, {350, 645, true},  {350, 690, true},  // no lower limit
        {299, 660, false}, {300, 660, true},                     // centre at the paddle's left end
        {428, 660, true},  {429, 660, false},                    // ball's Left at the right end, and one past
    };
    for (const auto& c : cases) {
        game().TimerKugelAuf.setEnabled(false);
        game().TimerKugelAb.setEnabled(true);
        paddleTick(300, c.centre, c.bottom);
        EXPECT_EQ(caught(), c.caught) << "centre " << c.centre << ", bottom " << c.bottom;
        EXPECT_EQ(game().TimerKugelAb.Enabled(), !c.caught);
    }
}

TEST_F(PaddleTest, SpinFromWhereTheBallMetThePaddle) {
    desktop.clockBaseMs = 43'200'000;  // this seed kicks to the left
    struct Case {
        int centre, links, rechts;
    } cases[] = {
        {349, 7, 0},   // 7 left of the middle (356): no kick
        {301, 55, 0},  //
        {356, 10, 0},  // at the middle: 0, so the kick
        {412, 0, 56},  // the right end
        {351, 10, 0},  // 5 is too little: the kick overrides it
        {350, 10, 0},  // and so is 6
        {362, 10, 6},  // 6 to the right: the kick, to the left
        {363, 0, 7},   // 7 to the right: no kick
        {300, 10, 0},  // at the left end: no spin of its own
        {428, 10, 0},  // Left at the right end: caught, no spin of its own
    };
    for (const auto& c : cases) {
        game().DrallLinks = game().DrallRechts = 0;
        paddleTick(300, c.centre, 660);
        EXPECT_EQ(game().DrallLinks, c.links) << c.centre;
        EXPECT_EQ(game().DrallRechts, c.rechts) << c.centre;
    }
    desktop.clockBaseMs = 43'200'004;  // and this one to the right
    game().DrallLinks = game().DrallRechts = 0;
    paddleTick(300, 356, 660);
    EXPECT_EQ(game().DrallLinks, 0);
    EXPECT_EQ(game().DrallRechts, 10);
}

TEST_F(PaddleTest, TheKickKeepsTheOtherSidesValue) {
    desktop.clockBaseMs = 43'200'004;
    game().DrallLinks = 3;
    paddleTick(300, 300, 660);
    EXPECT_EQ(game().DrallLinks, 3);
    EXPECT_EQ(game().DrallRechts, 10);
    // A repeated catch at the middle sets no left spin, so an earlier one
    // stays, but it sets the right spin to 0.
    game().DrallLinks = 7;
    game().DrallRechts = 0;
    paddleTick(300, 356, 660);
    EXPECT_EQ(game().DrallLinks, 7);
    EXPECT_EQ(game().DrallRechts, 0);
    game().DrallLinks = 0;
    game().DrallRechts = 7;
    paddleTick(300, 356, 660);
    EXPECT_EQ(game().DrallRechts, 10);  // 0, then the kick
}

TEST_F(PaddleTest, PushSetsALowBallAboveThePaddleAndLiftsIt) {
    struct Case {
        int bottom, topAfter;
    } cases[] = {{650, 640}, {670, 640}, {649, 619}};
    for (const auto& c : cases) {
        scene().balken.Top = 650;
        ball().Top = c.bottom - 30;
        game().Image1MouseDown(true);
        EXPECT_TRUE(game().StarkerStoss);
        EXPECT_EQ(ball().Top, c.topAfter) << c.bottom;
        EXPECT_EQ(scene().balken.Top, 632);
        game().Image1MouseUp(true);
        EXPECT_FALSE(game().StarkerStoss);
        EXPECT_EQ(scene().balken.Top, 650);
    }
    game().Image1MouseDown(false);
    EXPECT_FALSE(game().StarkerStoss);
    EXPECT_EQ(scene().balken.Top, 650);
}

// Rise ticks from a start until the ceiling hands the ball to the fall.
std::vector<int> riseFrom(MainForm& game, Element& ball, int top, bool strong) {
    std::vector<int> tops;
    ball.Left = 300;
    ball.Top = top;
    game.StarkerStoss = strong;
    game.TimerKugelAuf.setEnabled(true);
    game.TimerKugelAb.setEnabled(false);
    while (game.TimerKugelAuf.Enabled() && tops.size() < 30) {
        game.TimerKugelAufTimer();
        if (game.TimerKugelAuf.Enabled()) tops.push_back(ball.Top);
    }
    return tops;
}

TEST_F(PaddleTest, StrongAndNormalRisesAndTheirCeilings) {
    EXPECT_EQ(riseFrom(game(), ball(), 640, true), (std::vector<int>{400, 250, 100}));
    EXPECT_FALSE(game().StarkerStoss);  // the ceiling ends the push
    EXPECT_EQ(riseFrom(game(), ball(), 620, true), (std::vector<int>{380, 230}));
    EXPECT_EQ(riseFrom(game(), ball(), 480, true), (std::vector<int>{240, 90}));  // eight heights end at 240
    EXPECT_EQ(riseFrom(game(), ball(), 479, true), (std::vector<int>{329, 179}));
    EXPECT_EQ(riseFrom(game(), ball(), 310, false), (std::vector<int>{280, 250, 220, 190}));
    EXPECT_EQ(riseFrom(game(), ball(), 250, false), (std::vector<int>{220, 190}));
    ball().Visible = false;
    EXPECT_EQ(riseFrom(game(), ball(), 219, false), (std::vector<int>{}));
    EXPECT_TRUE(ball().Visible);  // the tick that ends the rise shows the ball too
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
    EXPECT_FALSE(game().StarkerStoss);
    EXPECT_EQ(game().Steiggrenze, 220);
}

TEST_F(PaddleTest, DriftAndWalls) {
    struct Case {
        int left, links, rechts;
        bool strong;
        int leftAfter;
    } cases[] = {
        {300, 7, 0, false, 299},
        {300, 0, 10, false, 301},
        {300, 13, 17, false, 300},
        {300, 13, 17, true, 304},
        {122, 0, 0, false, 128},
        {123, 0, 0, false, 123},
        {646, 0, 0, false, 659},
        {645, 0, 0, false, 645},
        {655, 0, 0, false, 659},
        // A spin of 1 moves a strong rise; a weak one moves by a sixth to the left, an eighth to the right.
        {300, 1, 0, true, 299},
        {300, 0, 1, true, 301},
        {300, 10, 0, false, 299},
        {300, 0, 14, false, 301},
    };
    for (const auto& c : cases) {
        ball().Left = c.left;
        ball().Top = 500;
        game().DrallLinks = c.links;
        game().DrallRechts = c.rechts;
        game().StarkerStoss = c.strong;
        ball().Visible = false;
        game().TimerKugelAufTimer();
        EXPECT_EQ(ball().Left, c.leftAfter) << c.left << " " << c.links << " " << c.rechts;
        EXPECT_TRUE(ball().Visible);
    }
}

TEST_F(PaddleTest, TheRisePutsBumper3BackRightOf500) {
    for (int left : {500, 501}) {
        scene().Kreis3Aktiviert.Visible = true;
        scene().Kreisbumper3.Visible = false;
        ball().Left = left;
        ball().Top = 500;
        game().TimerKugelAufTimer();
        EXPECT_EQ(scene().Kreis3Aktiviert.Visible, left == 500);
        EXPECT_EQ(scene().Kreisbumper3.Visible, left == 501);
    }
}

class JackpotTest : public PaddleTest {
protected:
    // Turns the disc so that the test point shows the marker of `turn`.
    void turnTo(int turns) {
        game().setzeScheibenMarken();
        game().ScheibenWinkel = 45 * (turns - 1);
        game().DrehDieScheibe();
    }
    void riseTick(int top, int centre) {
        ball().Top = top;
        ball().Left = centre - 16;
        game().TimerKugelAuf.setEnabled(true);
        game().TimerKugelAb.setEnabled(false);
        game().TimerKugelAufTimer();
    }
};

TEST_F(JackpotTest, TheWindowAndItsEdges) {
    struct Case {
        int top, centre;
        bool won;
    } cases[] = {{239, 380, true}, {239, 430, true}, {240, 405, false}, {239, 379, false}, {239, 431, false}};
    for (const auto& c : cases) {
        game().Punktestand = 0;
        scene().punkte10000.Visible = false;
        desktop.sounds.clear();
        turnTo(8);  // white
        riseTick(c.top, c.centre);
        EXPECT_TRUE(game().MarkeWeiss);
        EXPECT_EQ(game().Punktestand, c.won ? 10000 : 0) << c.top << " " << c.centre;
        EXPECT_EQ(desktop.sounds.size(), c.won ? 1u : 0u);
        EXPECT_EQ(scene().punkte10000.Visible, c.won);
        if (c.won) {
            EXPECT_EQ(desktop.sounds[0].alias, "MAILBEEP");
            EXPECT_EQ(scene().PunktestandLabel.Caption, "10.000");
            EXPECT_FALSE(game().TimerKugelAuf.Enabled());
            EXPECT_TRUE(game().TimerKugelAb.Enabled());
            EXPECT_EQ(ball().Top, c.top - 30);  // one normal step in the same tick
            game().TimerKugelAbTimer();
            EXPECT_FALSE(scene().punkte10000.Visible);  // until the fall's next tick
        }
    }
}

TEST_F(JackpotTest, EachMarkerSetsItsFlag) {
    struct Case {
        int turns;
        bool MainForm::*flag;
    } cases[] = {
        {2, &MainForm::MarkeRot}, {4, &MainForm::MarkeGelb}, {6, &MainForm::MarkeGruen}, {8, &MainForm::MarkeWeiss}};
    for (const auto& c : cases) {
        turnTo(c.turns);
        riseTick(500, 300);
        EXPECT_TRUE(game().*c.flag) << c.turns;
        EXPECT_EQ(game().MarkeRot + game().MarkeGelb + game().MarkeGruen + game().MarkeWeiss, 1);
    }
    turnTo(3);
    riseTick(500, 300);
    EXPECT_FALSE(game().MarkeRot || game().MarkeGelb || game().MarkeGruen || game().MarkeWeiss);
}

TEST_F(JackpotTest, RedGivesAnExtraBall) {
    game().AnzahlKugeln = 2;
    game().StarkerStoss = true;
    scene().Spiegel.Left = 500;
    turnTo(2);
    riseTick(230, 400);
    EXPECT_EQ(game().AnzahlKugeln, 3);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "Noch 3 Kugeln");
    EXPECT_EQ(ball().Top, 220);  // set to 250, then one normal step
    EXPECT_EQ(scene().Spiegel.Left, 466);
    EXPECT_FALSE(game().StarkerStoss);
}

TEST_F(PaddleTest, ThePausePinHoldsTheBall) {
    ball().Left = 10;
    ball().Top = 10;
    game().TimerPauseTimer();
    EXPECT_EQ(ball().Left, 300);
    EXPECT_EQ(ball().Top, 400);
}

TEST_F(PaddleTest, AStuckBallGetsAStrongRise) {
    startFirstGame();
    EXPECT_TRUE(game().HaengerLoeserTimer.Enabled());
    act([&] {  // held where no piece of the table reaches it
        game().TimerKugelAb.setEnabled(false);
        ball().Left = 386;
        ball().Top = 234;
    });
    loop.advance(6000);
    EXPECT_TRUE(game().StarkerStoss);
}

// Two checks 3 s apart: only a ball found at the same Left and Top has not moved.
TEST_F(PaddleTest, TheHangCheckComparesTheBallsWholePlace) {
    struct Case {
        Point first, second;
        bool pushes;
    } cases[] = {{{386, 300}, {386, 300}, true},
                 {{386, 300}, {386, 510}, false},  // falling straight down
                 {{386, 510}, {386, 300}, false},  // rising straight up
                 {{386, 300}, {387, 300}, false}};
    for (const auto& c : cases) {
        game().StarkerStoss = false;
        game().LetzteKugelLeft = game().LetzteKugelTop = -1;  // as after a serve
        ball().Left = c.first.x;
        ball().Top = c.first.y;
        game().HaengerLoeserTimerTimer();
        EXPECT_FALSE(game().StarkerStoss);
        ball().Left = c.second.x;
        ball().Top = c.second.y;
        game().HaengerLoeserTimerTimer();
        EXPECT_EQ(game().StarkerStoss, c.pushes) << c.second.x << "," << c.second.y;
    }
}

TEST_F(PaddleTest, AfterAServeTheFirstCheckOnlyRemembersThePlace) {
    ball().Left = kBallStart.x;
    ball().Top = kBallStart.y;
    game().HaengerLoeserTimerTimer();
    game().AnzahlKugeln = 3;
    game().KugelAufStartPos();
    game().TimerKugelAb.setEnabled(false);
    game().HaengerLoeserTimerTimer();
    EXPECT_FALSE(game().StarkerStoss);
}

// The push the resolver gives lasts for the rise it starts, however that rise
// ends; the next catch rises normally.
TEST_F(PaddleTest, TheResolversPushEndsWithTheRiseItStarts) {
    for (bool cutShort : {false, true}) {
        game().StarkerStoss = false;
        game().TimerKugelAuf.setEnabled(false);
        game().TimerKugelAb.setEnabled(true);
        ball().Left = 300;
        ball().Top = 500;
        game().HaengerLoeserTimerTimer();
        game().HaengerLoeserTimerTimer();
        ASSERT_TRUE(game().StarkerStoss);
        paddleTick(400, 456, 660);
        ASSERT_TRUE(caught());
        game().TimerKugelAufTimer();
        EXPECT_EQ(ball().Top, 630 - 240) << cutShort;  // strong
        if (cutShort) {
            game().TimerKugelAuf.setEnabled(false);  // as a throw of the scan does
        } else {
            for (int i = 0; i < 3 && caught(); ++i) game().TimerKugelAufTimer();
            EXPECT_FALSE(caught());
        }
        paddleTick(400, 456, 660);
        ASSERT_TRUE(caught()) << cutShort;
        EXPECT_FALSE(game().StarkerStoss) << cutShort;
        game().TimerKugelAufTimer();
        EXPECT_EQ(ball().Top, 630 - 30) << cutShort;  // normal
    }
}

// A press while the resolver's push waits makes it the player's: the catch keeps it.
TEST_F(PaddleTest, APressTakesOverTheResolversPush) {
    resolverPushCutShort(300, 500);
    game().Image1MouseDown(true);  // and held
    paddleTick(400, 456, 660);
    ASSERT_TRUE(caught());
    EXPECT_TRUE(game().StarkerStoss);
}

// A push whose rise was cut short is given afresh if the ball hangs again.
TEST_F(PaddleTest, AHangingBallGetsTheResolversPushAfresh) {
    resolverPushCutShort(300, 500);
    ball().Left = 200;
    ball().Top = 300;
    game().HaengerLoeserTimerTimer();
    game().HaengerLoeserTimerTimer();
    paddleTick(400, 456, 660);
    ASSERT_TRUE(caught());
    EXPECT_TRUE(game().StarkerStoss);
}

TEST_F(PaddleTest, AfterThePauseTheFirstCheckOnlyRemembersThePlace) {
    ball().Left = 300;  // where the pin will hold it
    ball().Top = 400;
    game().HaengerLoeserTimerTimer();
    game().TimerPause.setEnabled(true);
    game().HaengerLoeserTimerTimer();
    game().TimerPause.setEnabled(false);
    game().HaengerLoeserTimerTimer();
    EXPECT_FALSE(game().StarkerStoss);
}

TEST_F(PaddleTest, ABallHeldForThePauseQuestionIsNotStuck) {
    startFirstGame();
    desktop.answerNextBox(true, 7000);
    act([&] { game().FormKeyDown(kKeyP); });
    ASSERT_TRUE(runUntil([&] { return !desktop.boxes.empty() && !desktop.boxOpen; }, 8000));
    EXPECT_FALSE(game().StarkerStoss);
    const int heldAt = ball().Left;
    act([&] { game().TimerKugelAb.setEnabled(false); });  // and the ball stays where the pin left it
    loop.advance(2900);
    EXPECT_EQ(ball().Left, heldAt);
    EXPECT_FALSE(game().StarkerStoss);  // one check after the pause only remembers the place
}

TEST_F(PaddleTest, ACaughtBallRisesInTheRealGame) {
    startFirstGame();  // the cursor stays where the serve put it: under the ball
    ASSERT_TRUE(runUntil([&] { return game().TimerKugelAuf.Enabled(); }, 3000));
    const int caughtAt = ball().Top;
    ASSERT_TRUE(runUntil([&] { return ball().Top < caughtAt - 60; }, 200));
    EXPECT_FALSE(game().TimerKugelAb.Enabled());
}

}  // namespace
}  // namespace flimm::test
