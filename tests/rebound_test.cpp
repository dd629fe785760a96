// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanFixture.h"

namespace flimm::test {
namespace {

class ReboundTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        game().TimerKugelAb.setEnabled(false);  // a rebound has taken the ball from the fall
    }
};

TEST_F(ReboundTest, TheReboundUpwardLiftsFrom620InSixTicksAndHandsOverToTheFall) {
    placeBall(400, 620);
    game().TimerAbprallAuf.setEnabled(true);
    game().DriftLinks = game().DriftRechts = false;
    std::vector<int> tops;
    for (int i = 0; i < 6; ++i) {
        game().TimerAbprallAufTimer();
        tops.push_back(ball().Top);
    }
    EXPECT_EQ(tops, (std::vector<int>{470, 320, 290, 260, 230, 200}));
    // Above 220 it ends where it is, without a drift, and the fall takes over.
    game().DriftLinks = true;
    ball().Left = 300;
    game().TimerAbprallAufTimer();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{300, 200}));
    const Move fall = firstMove();
    EXPECT_EQ((Point{fall.dLeft, fall.dTop}), (Point{0, 21}));
    // Its drift is over: the left slope, which kicks against no drift, kicks.
    placeTestPoint(140, 660);
    scan();
    EXPECT_TRUE(scene().WinkellinksuntenSchuss.Visible);
}

TEST_F(ReboundTest, TheReboundUpwardLiftsFiveHeightsWhileItStaysAtOrBelow220) {
    struct Case {
        int top, after;
    } cases[] = {{370, 220}, {369, 339}, {219, 219}, {220, 190}, {219, 219}};
    std::vector<std::int64_t> fallsAfter;
    for (const auto& c : cases) {
        game().TimerAbprallAuf.setEnabled(true);
        game().TimerKugelAb.setEnabled(false);
        placeBall(400, c.top);
        game().TimerAbprallAufTimer();
        EXPECT_EQ(ball().Top, c.after) << c.top;
        const Move next = firstMove();
        if (c.after >= 220) {
            EXPECT_EQ(next, (Move{10, 0, -30})) << c.top;  // the next tick lifts it on
            continue;
        }
        EXPECT_EQ((Point{next.dLeft, next.dTop}), (Point{0, 21})) << c.top;  // the fall takes it
        fallsAfter.push_back(next.afterMs);
    }
    // At 190 the rise ends with its next tick, so the fall comes 10 ms later
    // than after a rise that ended at once (the first 219 sets the fall's pace).
    ASSERT_EQ(fallsAfter.size(), 3u);
    EXPECT_EQ(fallsAfter[1] - fallsAfter[2], 10);
}

TEST_F(ReboundTest, EveryTickPutsTheBumpersAndSlopesBackAndShowsTheBall) {
    for (int top : {620, 210}) {  // lifting, and ending at once
        auto& s = scene();
        s.Kreis1Aktiviert.Visible = s.Kreis2Aktiviert.Visible = true;
        s.Kreisbumper1.Visible = s.Kreisbumper2.Visible = false;
        s.WinkellinksuntenSchuss.Visible = s.WinkelRechtsuntenSchuss.Visible = true;
        s.Winkellinksunten.Visible = s.WinkelRechtsunten.Visible = false;
        s.Kreis3Aktiviert.Visible = true;
        ball().Visible = false;
        placeBall(400, top);
        game().TimerAbprallAufTimer();
        EXPECT_FALSE(s.Kreis1Aktiviert.Visible || s.Kreis2Aktiviert.Visible) << top;
        EXPECT_TRUE(s.Kreisbumper1.Visible && s.Kreisbumper2.Visible) << top;
        EXPECT_FALSE(s.WinkellinksuntenSchuss.Visible || s.WinkelRechtsuntenSchuss.Visible) << top;
        EXPECT_TRUE(s.Winkellinksunten.Visible && s.WinkelRechtsunten.Visible) << top;
        EXPECT_TRUE(s.Kreis3Aktiviert.Visible) << top;  // bumper 3 is not the rebound's
        EXPECT_TRUE(ball().Visible) << top;
    }
    // So do the throws below bumpers 1 and 2, high or low.
    for (auto handler : {&MainForm::TimerAbprallAbKeis1Timer, &MainForm::TimerAbprallAbKeis2Timer}) {
        for (int top : {390, 610}) {
            auto& s = scene();
            s.Kreis1Aktiviert.Visible = s.Kreis2Aktiviert.Visible = true;
            s.Kreisbumper1.Visible = s.Kreisbumper2.Visible = false;
            placeBall(400, top);
            (game().*handler)();
            EXPECT_FALSE(s.Kreis1Aktiviert.Visible || s.Kreis2Aktiviert.Visible) << top;
            EXPECT_TRUE(s.Kreisbumper1.Visible && s.Kreisbumper2.Visible) << top;
        }
    }
}

TEST_F(ReboundTest, TheSideClampKeepsTheBallBetweenTheWalls) {
    struct Case {
        int left, after;
    } cases[] = {{122, 128}, {-5, 128}, {123, 123}, {645, 645}, {646, 660}, {659, 660}, {661, 660}, {700, 660}};
    for (const auto& c : cases) {
        placeBall(c.left, 620);
        game().TimerAbprallAufTimer();
        EXPECT_EQ(ball().Left, c.after) << c.left;
    }
    // After the drift: a drift past the wall comes back.
    game().DriftLinks = true;
    placeBall(130, 620);
    nextDrawsAre({{50, 20}});
    game().TimerAbprallAufTimer();
    EXPECT_EQ(ball().Left, 128);
}

// Each tick of the rise drifts the ball by a draw from 50, the way the bumper sent it.
TEST_F(ReboundTest, DriftGoesTheWayTheScanChose) {
    struct Case {
        const char* zone;
        Point testPoint;
        int drift;
    } cases[] = {{"bumper 1 top", {620, 310}, -17}, {"bumper 3", {540, 600}, +17}};
    for (const auto& c : cases) {
        freshTable();
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        const int left = ball().Left;
        nextDrawsAre({{50, 17}});
        game().TimerAbprallAufTimer();
        EXPECT_EQ(ball().Left, left + c.drift) << c.zone;
    }
}

// Hit on its top it gives way to the left, but not into the balloon or the
// kicker; hit from below, to the right, but not into bumper 1. Its lit
// picture goes with it.
TEST_F(ReboundTest, AHitBumper2GivesWayButNotIntoItsNeighbours) {
    struct Case {
        bool fromBelow;
        int bumper, balloon, after;
    } cases[] = {{false, 200, 180, 200 - 7}, {false, 199, 180, 199},     {false, 280, 260, 280 - 7},
                 {false, 279, 260, 279},     {false, 146, 100, 146 - 7}, {false, 145, 100, 145},
                 {true, 450, 180, 450 + 7},  {true, 560, 180, 560 + 7},  {true, 561, 180, 561}};
    for (const auto& c : cases) {
        freshTable();
        scene().Kreisbumper2.Left = c.bumper;
        scene().Ballon.Left = c.balloon;
        placeTestPoint(c.bumper + 30, c.fromBelow ? 430 : 350);
        scan();
        nextDrawsAre({{20, 7}});
        if (c.fromBelow)
            game().TimerAbprallAbKeis2Timer();
        else
            game().TimerAbprallAufTimer();
        EXPECT_EQ(scene().Kreisbumper2.Left, c.after) << c.bumper;
        EXPECT_EQ(scene().Kreis2Aktiviert.Left, c.after) << c.bumper;
    }
}

TEST_F(ReboundTest, TheThrowBelowBumper1SendsTheBallFarDownAndLeavesTheFallOff) {
    struct Case {
        int draw, left;
    } cases[] = {{20, 640}, {14, 660}, {0, 660}, {49, 611}};
    for (const auto& c : cases) {
        placeBall(620, 360);
        game().DriftLinks = true;
        game().DriftRechts = false;
        game().TimerAbprallAbKeis1.setEnabled(true);
        scene().Kreis1Aktiviert.Visible = true;
        ball().Visible = false;
        nextDrawsAre({{50, c.draw}});
        game().TimerAbprallAbKeis1Timer();
        EXPECT_EQ(ball().Top, 840) << c.draw;
        EXPECT_EQ(ball().Left, c.left) << c.draw;
        EXPECT_TRUE(ball().Visible);
        EXPECT_TRUE(game().DriftLinks);  // only a low ball clears the drift
        EXPECT_FALSE(scene().Kreis1Aktiviert.Visible);
        // Nothing throws it again or lets it fall: it waits for the paddle or a scan.
        EXPECT_EQ(firstMoveWithoutAScan(), Move{}) << c.draw;
    }
}

TEST_F(ReboundTest, AThrowThatFindsTheBallLowOnlyMovesItAndClearsTheDrift) {
    placeBall(300, 599);  // not low yet: thrown down
    game().TimerAbprallAbKeis1Timer();
    EXPECT_EQ(ball().Top, 599 + 480);

    placeBall(300, 599);  // not low yet: thrown down as far as the paddle line
    game().TimerAbprallAbKeis2Timer();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{364, 659}));

    game().TimerKugelAb.setEnabled(false);
    placeBall(300, 600);
    game().DriftLinks = true;
    scene().Kreis2Aktiviert.Visible = true;
    game().TimerAbprallAbKeis1Timer();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{340, 600}));
    EXPECT_FALSE(game().DriftLinks || game().DriftRechts);
    EXPECT_FALSE(scene().Kreis2Aktiviert.Visible);

    game().DriftRechts = true;
    game().TimerAbprallAbKeis2.setEnabled(true);
    game().TimerAbprallAbKeis2Timer();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{340, 600}));
    EXPECT_FALSE(game().DriftLinks || game().DriftRechts);
    EXPECT_EQ(firstMoveWithoutAScan(), Move{});  // neither thrown again nor falling
}

TEST_F(ReboundTest, TheThrowBelowBumper2DropsTheBallInSixStepsAndTheFallGoesOn) {
    struct Case {
        int left, after;
    } cases[] = {{400, 464}, {581, 645}, {582, 660}, {50, 128}};  // then the side clamp
    for (const auto& c : cases) {
        placeBall(c.left, 390);
        game().TimerKugelAb.setEnabled(false);
        game().TimerAbprallAbKeis2.setEnabled(true);
        const int serves = game().KugelZaehler;
        game().TimerAbprallAbKeis2Timer();
        EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{c.after, 570})) << c.left;
        EXPECT_EQ(game().KugelZaehler, serves);
        const Move next = firstMoveWithoutAScan();  // the fall's 21 straight down, not another throw
        EXPECT_EQ((Point{next.dLeft, next.dTop}), (Point{0, 21})) << c.left;
    }
}

TEST_F(ReboundTest, TheDropsOfBumper2StopAtThePaddleLineAndTheDriftsFallBetweenThem) {
    placeBall(300, 560);  // 590, 620, 650, then the paddle line holds it
    game().DriftLinks = true;
    nextDrawsAre({{100, 90}, {50, 40}, {50, 30}});
    game().TimerAbprallAbKeis2Timer();
    EXPECT_EQ(ball().Top, 650);
    EXPECT_EQ(ball().Left, 300 + 64 - 90 - 40 - 30);
}

// Over many clocks of the day: how far bumper 2 gives way and the ball drifts.
TEST_F(ReboundTest, TheBumperPushesAndTheDriftsStayWithinTheirBounds) {
    auto hitBumper2 = [&](bool fromBelow) {
        scene().Kreisbumper2.Left = scene().Kreis2Aktiviert.Left = 450;
        placeTestPoint(480, fromBelow ? 430 : 350);
        scan();
        if (fromBelow)
            game().TimerAbprallAbKeis2Timer();
        else
            game().TimerAbprallAufTimer();
    };
    // On its top: lifted and drifting right from Left 464.
    EXPECT_EQ(spanOverClocks([&] { hitBumper2(false); }, [&] { return 450 - scene().Kreisbumper2.Left; }),
              (Span{0, 19}));
    EXPECT_EQ(spanOverClocks([&] { hitBumper2(false); }, [&] { return ball().Left - 464; }), (Span{0, 49}));
    // From below: thrown two widths right, then drifting left three times.
    EXPECT_EQ(spanOverClocks([&] { hitBumper2(true); }, [&] { return scene().Kreisbumper2.Left - 450; }),
              (Span{0, 19}));
    const Span drift = spanOverClocks([&] { hitBumper2(true); }, [&] { return 464 + 64 - ball().Left; });
    EXPECT_GE(drift.least, 0);
    EXPECT_LE(drift.most, 99 + 49 + 49);
    EXPECT_GT(drift.most, 49 + 49 + 49);
    // With the greatest draws of each: the push and the whole drift.
    nextDrawsAre({{20, 19}, {100, 99}, {50, 49}, {50, 49}});
    hitBumper2(true);
    EXPECT_EQ(scene().Kreisbumper2.Left, 450 + 19);
    EXPECT_EQ(464 + 64 - ball().Left, 197);
}

// Served again only from Top 600 and wholly right of the paddle.
TEST_F(ReboundTest, ABallThrownLowAndRightOfThePaddleIsServedAgainWithoutCountingItOff) {
    struct Case {
        Point before;  // six drops and two widths later: Top + 180, Left + 64
        int paddle;
        bool served;
    } cases[] = {{{420, 580}, 345, true},
                 {{420, 420}, 345, true},
                 {{420, 419}, 345, false},
                 {{420, 420}, 371, true},  // the paddle's right end at 483, the ball's Left at 484
                 {{420, 420}, 372, false}};
    startFirstGame();
    waitForTheNextBall();
    for (const auto& c : cases) {
        const int serves = game().KugelZaehler, balls = game().AnzahlKugeln;
        bool placed = false;
        act([&] {
            placed = true;
            game().TimerKugelAb.setEnabled(false);
            game().TimerKugelAuf.setEnabled(false);
            game().TimerAbprallAuf.setEnabled(false);  // bumper 3 may have sent the ball of a case before up
            game().DriftLinks = game().DriftRechts = false;
            desktop.cursor = {c.paddle, 650};  // the paddle follows it
            scene().balken.Left = c.paddle;
            placeBall(c.before.x, c.before.y);
            game().TimerAbprallAbKeis2.setEnabled(true);
        });
        ASSERT_TRUE(runUntil([&] { return placed && (ball().Top != c.before.y || !ball().Visible); }, 100));
        EXPECT_EQ(game().KugelZaehler, serves + (c.served ? 1 : 0)) << c.before.x << "," << c.before.y;
        if (!c.served) continue;  // falling on, into the next case
        EXPECT_FALSE(ball().Visible);
        waitForTheNextBall();
        EXPECT_EQ(game().AnzahlKugeln, balls);
    }
}

}  // namespace
}  // namespace flimm::test
