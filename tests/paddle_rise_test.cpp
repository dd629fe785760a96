// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "TableFixture.h"

namespace flimm::test {
namespace {

constexpr int kLeftKick = 0, kRightKick = 1;  // the draw that sends a kick to that side

class PaddleTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        falling();
    }
    // The ball in play, falling: one step of the fall where nothing else reacts.
    void falling() {
        game().TimerKugelAuf.setEnabled(false);
        game().TimerKugelAb.setEnabled(true);
        placeBall(300, 300);
        game().TimerKugelAbTimer();
    }
    // The paddle follows a cursor at x and meets the ball with its test point here.
    void paddleTick(int cursorX, int centre, int bottom) {
        placeTestPoint(centre, bottom);
        paddleTick(cursorX);
    }
    void paddleTick(int cursorX) {
        desktop.cursor = {cursorX, 650};
        game().BalkentimerTimer();
    }
    // The ball's next move on the running table, up negative.
    Point nextMove() {
        const Point from{ball().Left, ball().Top};
        EXPECT_TRUE(runUntil([&] { return ball().Top != from.y; }, 200)) << "the ball stays put";
        return {ball().Left - from.x, ball().Top - from.y};
    }
    // One tick of the rise, and how the ball moved in it.
    Point riseTick() {
        const Point from{ball().Left, ball().Top};
        game().TimerKugelAufTimer();
        return {ball().Left - from.x, ball().Top - from.y};
    }
    void press() {
        game().Image1MouseDown(true);
        held = true;
    }
    void release() {
        if (held) game().Image1MouseUp(true);
        held = false;
    }
    bool held = false;

    // Rise ticks until the ball stops rising; the places it shows on the way.
    std::vector<int> riseToTheEnd() {
        std::vector<int> tops;
        for (int i = 0; i < 30; ++i) {
            const int before = ball().Top;
            game().TimerKugelAufTimer();
            if (ball().Top == before) break;
            tops.push_back(ball().Top);
        }
        return tops;
    }
    // Two hang checks with the ball here: as if it had not moved for 3 s.
    void hangsAt(int left, int top) {
        placeBall(left, top);
        game().HaengerLoeserTimerTimer();
        game().HaengerLoeserTimerTimer();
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

// The paddle at 300..412, its Top at 650.
TEST_F(PaddleTest, ABallThePaddleMeetsRisesNextAndOneItMissesFallsOn) {
    struct Case {
        int centre, bottom;
        bool rises;
    } cases[] = {
        {350, 644, false}, {350, 645, true},  {350, 690, true},  // no lower limit
        {299, 660, false}, {300, 660, true},                     // centre at the paddle's left end
        {428, 660, true},  {429, 660, false},                    // ball's Left at the right end, and one past
    };
    for (const auto& c : cases) {
        falling();
        paddleTick(300, c.centre, c.bottom);
        const int dy = nextMove().y;
        if (c.rises)
            EXPECT_EQ(dy, -30) << "centre " << c.centre << ", bottom " << c.bottom;
        else
            EXPECT_GT(dy, 0) << "centre " << c.centre << ", bottom " << c.bottom;
    }
}

// Where the ball meets the paddle (300..412, its middle 356) sends it sideways
// as it rises, far in a strong rise, a little in a normal one. Close to the
// middle a random kick takes over.
TEST_F(PaddleTest, TheRiseDriftsByWhereTheBallMetThePaddle) {
    struct Case {
        int centre;
        int kick;          // the draw, should the paddle kick
        int secondCursor;  // a second catch before the rise, the paddle moved; 0 for none
        bool strong;       // the button held
        int sideways;      // in the rise's first step
    } cases[] = {
        {349, kLeftKick, 0, true, -7},     // 7 left of the middle: no kick
        {301, kLeftKick, 0, true, -55},    //
        {412, kLeftKick, 0, true, 56},     // the right end
        {363, kLeftKick, 0, true, 7},      // 7 right of the middle: no kick
        {356, kLeftKick, 0, true, -10},    // at the middle: the kick
        {356, kRightKick, 0, true, 10},    //
        {350, kLeftKick, 0, true, -10},    // 6 is too little: the kick overrides it
        {351, kRightKick, 0, true, 5},     // and the kick keeps the other side's 5
        {355, kRightKick, 0, true, 9},     // even a spin of 1
        {357, kLeftKick, 0, true, -9},     //
        {362, kLeftKick, 0, true, -4},     // 6 to the right, then the kick to the left
        {300, kLeftKick, 0, true, -10},    // at the left end: no spin of its own
        {428, kLeftKick, 0, true, -10},    // Left at the right end: caught, no spin of its own
        {349, kLeftKick, 293, true, -7},   // caught again at the middle: the earlier spin stays
        {363, kLeftKick, 307, true, -10},  // but a spin to the right goes, and the kick comes
        {301, kLeftKick, 0, false, -9},   {412, kLeftKick, 0, false, 7},  {356, kLeftKick, 0, false, -1},
        {356, kRightKick, 0, false, 1},   {362, kLeftKick, 0, false, -1},
    };
    for (const auto& c : cases) {
        falling();
        if (c.strong) press();
        nextDrawsAre({{2, c.kick}});
        paddleTick(300, c.centre, 660);
        if (c.secondCursor) paddleTick(c.secondCursor);
        const Point move = riseTick();
        EXPECT_EQ(move.x, c.sideways) << c.centre << (c.strong ? " strong" : "");
        EXPECT_EQ(move.y, c.strong ? -240 : -30) << c.centre;
        release();
        riseToTheEnd();
    }
}

// Over catches at the middle at many times of day, the kick goes to either
// side about as often.
TEST_F(PaddleTest, TheKickAtTheMiddleFavoursNeitherSide) {
    int toTheLeft = 0;
    for (std::int64_t i = 0; i < 200; ++i) {
        falling();
        desktop.clockBaseMs = i * 431'999;  // a catch every 7 minutes or so over the day
        paddleTick(300, 356, 660);
        toTheLeft += riseTick().x < 0;
        riseToTheEnd();
    }
    EXPECT_GE(toTheLeft, 80);
    EXPECT_LE(toTheLeft, 120);
}

TEST_F(PaddleTest, APressLiftsTheBallAboveThePaddleAndGivesAStrongRise) {
    struct Case {
        int bottom, topAfter;
    } cases[] = {{650, 640}, {670, 640}, {649, 619}};
    for (const auto& c : cases) {
        falling();
        placeTestPoint(356, c.bottom);
        game().Image1MouseDown(true);
        EXPECT_EQ(ball().Top, c.topAfter) << c.bottom;
        EXPECT_EQ(scene().balken.Top, 632);
        paddleTick(300);
        EXPECT_EQ(nextMove().y, -240) << c.bottom;
        game().Image1MouseUp(true);
        EXPECT_EQ(scene().balken.Top, 650);
        riseToTheEnd();
    }
    // Released before the catch, or the right button: a normal rise.
    for (bool leftButton : {true, false}) {
        falling();
        placeTestPoint(356, 660);
        game().mousePress({200, 600}, leftButton);  // on the table, as the player clicks
        game().mouseRelease(leftButton);
        EXPECT_EQ(ball().Top, leftButton ? 640 : 630);
        EXPECT_EQ(scene().balken.Top, 650);
        paddleTick(300);
        EXPECT_EQ(nextMove().y, -30) << leftButton;
        riseToTheEnd();
    }
}

// The tops a rise shows from a start until it stops: strong while the button is held.
TEST_F(PaddleTest, StrongAndNormalRisesAndWhereTheyStop) {
    struct Case {
        int top;
        bool strong;
        std::vector<int> tops;
    } cases[] = {
        {640, true, {400, 250, 100}}, {620, true, {380, 230}},
        {480, true, {240, 90}},  // eight heights end at 240
        {479, true, {329, 179}},      {310, false, {280, 250, 220, 190}},
        {250, false, {220, 190}},     {219, false, {}},
    };
    for (const auto& c : cases) {
        if (c.strong) game().Image1MouseDown(true);
        placeBall(300, c.top);
        game().TimerKugelAuf.setEnabled(true);  // as a catch leaves it
        game().TimerKugelAb.setEnabled(false);
        ball().Visible = false;
        EXPECT_EQ(riseToTheEnd(), c.tops) << c.top;
        EXPECT_TRUE(ball().Visible) << c.top;  // the tick that ends the rise shows the ball too
        if (c.strong) game().Image1MouseUp(true);
    }
    EXPECT_GT(nextMove().y, 0);  // and the ball falls
}

TEST_F(PaddleTest, AHeldButtonGivesOneStrongRise) {
    game().Image1MouseDown(true);
    paddleTick(300, 356, 660);
    EXPECT_EQ(nextMove().y, -240);
    riseToTheEnd();
    falling();
    paddleTick(300, 356, 660);  // the button still held
    EXPECT_EQ(nextMove().y, -30);
}

TEST_F(PaddleTest, TheRiseStaysBetweenTheWalls) {
    struct Case {
        int left, leftAfter;
    } cases[] = {{122, 128}, {123, 123}, {646, 659}, {645, 645}, {655, 659}};
    for (const auto& c : cases) {
        placeBall(c.left, 500);
        ball().Visible = false;
        game().TimerKugelAufTimer();
        EXPECT_EQ(ball().Left, c.leftAfter) << c.left;
        EXPECT_TRUE(ball().Visible);
    }
}

// The fall lights bumper 3 right of 500 and puts it out elsewhere; the rise
// only puts it out, right of 500.
TEST_F(PaddleTest, Bumper3IsLitOnlyByAFallRightOf500) {
    struct Case {
        void (MainForm::*tick)();
        int left;
        bool litBefore, litAfter;
    } cases[] = {
        {&MainForm::TimerKugelAbTimer, 500, true, false},   {&MainForm::TimerKugelAbTimer, 501, false, true},
        {&MainForm::TimerKugelAufTimer, 500, true, true},   {&MainForm::TimerKugelAufTimer, 501, true, false},
        {&MainForm::TimerKugelAufTimer, 500, false, false},
    };
    for (const auto& c : cases) {
        scene().Kreis3Aktiviert.Visible = c.litBefore;
        scene().Kreisbumper3.Visible = !c.litBefore;
        placeBall(c.left, 300);
        (game().*c.tick)();
        const bool fall = c.tick == &MainForm::TimerKugelAbTimer;
        EXPECT_EQ(scene().Kreis3Aktiviert.Visible, c.litAfter) << (fall ? "fall " : "rise ") << c.left;
        EXPECT_EQ(scene().Kreisbumper3.Visible, !c.litAfter) << (fall ? "fall " : "rise ") << c.left;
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
};

// A rise with the button held, through the window at the top (centre 380..430,
// Top up to 239) while the disc shows a marker: the jackpot, and the push is over.
TEST_F(JackpotTest, AnyMarkerPaysInTheWindowAndRedGivesABall) {
    struct Case {
        int turns, top, centre;
        int points;
        const char* balls;
        int topAfter;
    } cases[] = {
        {8, 239, 380, 10000, "Noch 2 Kugeln", 209},  // white
        {8, 239, 430, 10000, "Noch 2 Kugeln", 209},  //
        {8, 240, 405, 0, "Noch 2 Kugeln", 90},       // strong on
        {8, 239, 379, 0, "Noch 2 Kugeln", 239},      // the strong rise stops
        {8, 239, 431, 0, "Noch 2 Kugeln", 239},      //
        {6, 230, 400, 10000, "Noch 2 Kugeln", 200},  // green
        {4, 230, 400, 10000, "Noch 2 Kugeln", 200},  // yellow
        {2, 230, 400, 10000, "Noch 3 Kugeln", 220},  // red: set to 250, then a normal step
        {3, 230, 400, 0, "Noch 2 Kugeln", 230},      // between two markers
    };
    for (const auto& c : cases) {
        game().Punktestand = 0;
        game().AnzahlKugeln = 2;
        game().setCaption(scene().AnzahlKugelnLabel, "Noch 2 Kugeln");
        scene().punkte10000.Visible = false;
        scene().Spiegel.Left = 500;
        desktop.sounds.clear();
        turnTo(c.turns);
        game().Image1MouseDown(true);
        placeTestPoint(c.centre, c.top + 30);
        game().TimerKugelAuf.setEnabled(true);  // as a catch leaves it
        game().TimerKugelAb.setEnabled(false);
        game().TimerKugelAufTimer();
        game().Image1MouseUp(true);
        const bool won = c.points > 0;
        EXPECT_EQ(score(), c.points) << c.turns << ": " << c.top << " " << c.centre;
        EXPECT_EQ(scene().PunktestandLabel.Caption, won ? "10.000" : "0") << c.turns;
        EXPECT_EQ(soundsOf("MAILBEEP"), won ? 1 : 0) << c.turns;
        EXPECT_EQ(scene().punkte10000.Visible, won) << c.turns;
        EXPECT_EQ(scene().Spiegel.Left, won ? 466 : 500) << c.turns;
        EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, c.balls) << c.turns;
        EXPECT_EQ(ball().Top, c.topAfter) << c.turns << ": " << c.top << " " << c.centre;
        if (won) {
            game().TimerKugelAbTimer();
            EXPECT_FALSE(scene().punkte10000.Visible) << c.turns;  // the banner, until the fall's next tick
        }
        game().setCaption(scene().PunktestandLabel, "0");
    }
}

// The jackpot ends the rise: the ball falls from the window, and the jackpot
// sounds once.
TEST_F(JackpotTest, AfterTheJackpotTheBallFallsAndTheJackpotSoundsOnce) {
    turnTo(8);  // white
    game().Image1MouseDown(true);
    placeTestPoint(405, 269);
    game().TimerKugelAuf.setEnabled(true);  // as a catch leaves it
    game().TimerKugelAb.setEnabled(false);
    game().TimerKugelAufTimer();
    game().Image1MouseUp(true);
    ASSERT_EQ(score(), 10000);
    for (int step = 0; step < 3; ++step) EXPECT_GT(nextMove().y, 0) << step;
    EXPECT_EQ(soundsOf("MAILBEEP"), 1);
}

// Two hang checks 3 s apart: only a ball found at the same Left and Top has
// not moved, and gets a strong rise at its next catch.
TEST_F(PaddleTest, TheHangCheckPushesOnlyABallFoundTwiceInOnePlace) {
    struct Case {
        const char* what;
        Point first, second;
        std::function<void()> between;
        int step;
    } cases[] = {
        {"not moved", {386, 300}, {386, 300}, [] {}, -240},
        {"falling straight down", {386, 300}, {386, 510}, [] {}, -30},
        {"rising straight up", {386, 510}, {386, 300}, [] {}, -30},
        {"moved one to the right", {386, 300}, {387, 300}, [] {}, -30},
        {"a serve between",
         {386, 234},
         {386, 234},
         [&] {
             game().AnzahlKugeln = 3;
             game().KugelAufStartPos();
         },
         -30},
        {"the pause question up for a check between",
         {300, 400},
         {300, 400},
         [&] {
             game().TimerPause.setEnabled(true);
             game().HaengerLoeserTimerTimer();
             game().TimerPause.setEnabled(false);
         },
         -30},
    };
    for (const auto& c : cases) {
        placeBall(0, 0);  // coming from elsewhere
        game().HaengerLoeserTimerTimer();
        placeBall(c.first.x, c.first.y);
        game().HaengerLoeserTimerTimer();
        c.between();
        placeBall(c.second.x, c.second.y);
        game().HaengerLoeserTimerTimer();
        falling();
        paddleTick(400, 456, 660);
        EXPECT_EQ(nextMove().y, c.step) << c.what;
        riseToTheEnd();
    }
}

// The hang check's push lasts for the rise it starts, however that rise ends.
TEST_F(PaddleTest, TheResolversPushEndsWithTheRiseItStarts) {
    struct Case {
        const char* what;
        bool cutShort;
        std::function<void()> then;
        int nextStep;
    } cases[] = {
        {"a whole rise", false, [] {}, -30},
        {"a rise cut short", true, [] {}, -30},
        {"cut short, then the button held", true, [&] { press(); }, -240},
        {"cut short, then the ball hangs again", true, [&] { hangsAt(200, 300); }, -240},
    };
    for (const auto& c : cases) {
        falling();
        hangsAt(300, 500);
        paddleTick(400, 456, 660);
        EXPECT_EQ(nextMove().y, -240) << c.what;
        if (c.cutShort)
            game().TimerKugelAuf.setEnabled(false);  // as a throw of the scan does
        else
            riseToTheEnd();
        c.then();
        falling();
        paddleTick(400, 456, 660);
        EXPECT_EQ(nextMove().y, c.nextStep) << c.what;
        release();
        riseToTheEnd();
    }
}

class ServedBallTest : public GameTest {
protected:
    // The ball served in a game falls onto the paddle (the cursor stays where
    // the serve put it, under the ball) and rises: its first step up.
    int firstRiseStep() {
        int previous = ball().Top, step = 0;
        EXPECT_TRUE(runUntil(
            [&] {  // asked again once it holds
                if (step == 0) step = std::max(previous - ball().Top, 0);
                previous = ball().Top;
                return step > 0;
            },
            3000))
            << "no rise";
        return step;
    }
};

TEST_F(ServedBallTest, AServedBallRisesNormally) {
    startFirstGame();
    EXPECT_EQ(firstRiseStep(), 30);
}

// The hang checks look every 3 s from the serve on, to the millisecond: a
// ball at one place from just before the first look to just after the second
// rises strongly; one that came a moment late or left a moment early does not.
struct StillBall {
    const char* what;
    std::int64_t arrives, leaves;  // ms after the serve
    int step;
    friend void PrintTo(const StillBall& c, std::ostream* os) { *os << c.what; }
};

class HangCheckTimeTest : public ServedBallTest, public ::testing::WithParamInterface<StillBall> {};

TEST_P(HangCheckTimeTest, TheChecksLookThreeAndSixSecondsAfterTheServe) {
    const StillBall& c = GetParam();
    startFirstGame();
    const auto served = loop.now();  // the ball shows
    act([&] {
        game().TimerKugelAb.setEnabled(false);  // held where no piece of the table reaches it
        ball().Top = 240;
    });
    loop.post(c.arrives, [&] { ball().Top = 250; });
    loop.post(c.leaves, [&] { ball().Top = 260; });
    loop.post(6100, [&] { game().TimerKugelAb.setEnabled(true); });
    ASSERT_TRUE(runUntil([&] { return loop.now() >= served + 6100; }, 7000));
    EXPECT_EQ(firstRiseStep(), c.step);
}

INSTANTIATE_TEST_SUITE_P(StillBalls, HangCheckTimeTest,
                         ::testing::Values(StillBall{"from 2999 to 6001 ms", 2999, 6001, 240},
                                           StillBall{"from 3001 ms", 3001, 6001, 30},
                                           StillBall{"until 5999 ms", 2999, 5999, 30}));

TEST_F(ServedBallTest, AServedBallThatHungStillRisesStrongly) {
    startFirstGame();
    act([&] { game().TimerKugelAb.setEnabled(false); });  // held where no piece of the table reaches it
    loop.advance(6100);
    act([&] { game().TimerKugelAb.setEnabled(true); });
    EXPECT_EQ(firstRiseStep(), 240);
}

// The pin holds the ball in one place while the pause question is up: it is not stuck.
TEST_F(ServedBallTest, ABallHeldForThePauseQuestionRisesNormally) {
    startFirstGame();
    desktop.answerNextBox(true, 7000);
    act([&] { game().FormKeyDown(kKeyP); });
    ASSERT_TRUE(runUntil([&] { return !desktop.boxes.empty() && !desktop.boxOpen; }, 8000));
    act([&] { desktop.cursor = {300, 650}; });  // under the place the pin left the ball
    EXPECT_EQ(firstRiseStep(), 30);
}

// The next ball waits hidden at its start for 3.5 s, and that is no hang: the
// ball after it, the first caught, rises normally. (The first ball is held a
// second before it falls, so that a check every 3 s would see the wait twice.)
TEST_F(ServedBallTest, TheWaitBetweenBallsIsNoHang) {
    startFirstGame();
    missEveryBall();
    act([&] { game().TimerKugelAb.setEnabled(false); });
    loop.advance(1020);
    act([&] { game().TimerKugelAb.setEnabled(true); });
    loseABall();
    waitForTheNextBall();
    mouseAway.reset();
    act([&] { desktop.cursor = {350, 650}; });  // under the ball
    EXPECT_EQ(firstRiseStep(), 30);
}

}  // namespace
}  // namespace flimm::test
