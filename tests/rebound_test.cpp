// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixture.h"

namespace flimm::test {
namespace {

class ReboundTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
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
        EXPECT_TRUE(game().TimerAbprallAuf.Enabled());
        EXPECT_FALSE(game().TimerKugelAb.Enabled());
    }
    EXPECT_EQ(tops, (std::vector<int>{470, 320, 290, 260, 230, 200}));
    game().DriftRechts = game().DriftLinks = true;
    ball().Left = 700;  // the end neither drifts nor clamps
    game().TimerAbprallAufTimer();
    EXPECT_EQ(ball().Top, 200);
    EXPECT_EQ(ball().Left, 700);
    EXPECT_FALSE(game().TimerAbprallAuf.Enabled());
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
    EXPECT_FALSE(game().DriftRechts || game().DriftLinks);
    EXPECT_EQ(game().Steiggrenze, 220);
}

TEST_F(ReboundTest, TheReboundUpwardLiftsFiveHeightsWhileItStaysAtOrBelow220) {
    struct Case {
        int top, after;
        bool ends;
    } cases[] = {{370, 220, false}, {369, 339, false}, {220, 190, false}, {219, 219, true}};
    for (const auto& c : cases) {
        game().TimerAbprallAuf.setEnabled(true);
        game().TimerKugelAb.setEnabled(false);
        placeBall(400, c.top);
        game().TimerAbprallAufTimer();
        EXPECT_EQ(ball().Top, c.after) << c.top;
        EXPECT_EQ(game().TimerAbprallAuf.Enabled(), !c.ends) << c.top;
        EXPECT_EQ(game().TimerKugelAb.Enabled(), c.ends) << c.top;
    }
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

TEST_F(ReboundTest, DriftGoesTheWayTheScanChose) {
    struct Case {
        bool links, rechts;
        int after;
    } cases[] = {{false, true, 400 + 17}, {true, false, 400 - 17}, {true, true, 400 + 17 - 3}};
    for (const auto& c : cases) {
        game().DriftLinks = c.links;
        game().DriftRechts = c.rechts;
        placeBall(400, 620);
        nextDrawsAre({{50, 17}, {50, 3}});
        game().TimerAbprallAufTimer();
        EXPECT_EQ(ball().Left, c.after);
    }
}

TEST_F(ReboundTest, AHitOnItsTopPushesBumper2LeftButNotIntoTheBalloon) {
    struct Case {
        int bumper, balloon;
        bool moves, hit = true;
    } cases[] = {{200, 180, true}, {199, 180, false}, {280, 260, true},        {279, 260, false},
                 {146, 100, true}, {145, 100, false}, {300, 180, false, false}};
    for (const auto& c : cases) {
        auto& k2 = scene().Kreisbumper2;
        k2.Left = c.bumper;
        scene().Kreis2Aktiviert.Left = c.hit ? 0 : c.bumper;  // without a hit the lit picture stays where it is
        scene().Ballon.Left = c.balloon;
        game().Kreis2Getroffen = c.hit;
        game().DriftRechts = true;
        game().DriftLinks = false;
        placeBall(400, 620);
        nextDrawsAre({{20, 7}});
        game().TimerAbprallAufTimer();
        EXPECT_EQ(k2.Left, c.moves ? c.bumper - 7 : c.bumper) << c.bumper;
        EXPECT_EQ(scene().Kreis2Aktiviert.Left, k2.Left) << c.bumper;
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
        EXPECT_FALSE(game().TimerAbprallAbKeis1.Enabled());
        EXPECT_FALSE(game().TimerKugelAb.Enabled());
        EXPECT_FALSE(scene().Kreis1Aktiviert.Visible);
    }
}

TEST_F(ReboundTest, AThrowThatFindsTheBallLowOnlyMovesItAndClearsTheDrift) {
    placeBall(300, 599);  // not low yet: thrown down
    game().TimerAbprallAbKeis1Timer();
    EXPECT_EQ(ball().Top, 599 + 480);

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
    EXPECT_FALSE(game().TimerAbprallAbKeis2.Enabled());
    EXPECT_FALSE(game().TimerKugelAb.Enabled());

    placeBall(300, 599);  // not low yet: thrown down as far as the paddle line
    game().TimerAbprallAbKeis2Timer();
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{364, 659}));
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
        EXPECT_TRUE(game().TimerKugelAb.Enabled());
        EXPECT_FALSE(game().TimerAbprallAbKeis2.Enabled());
        EXPECT_EQ(game().KugelZaehler, serves);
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

TEST_F(ReboundTest, AHitFromBelowPushesBumper2RightButNotIntoBumper1) {
    struct Case {
        int bumper;
        bool hit;
        int after;
        bool driftLinks = true;
    } cases[] = {{560, true, 560 + 11}, {561, true, 561}, {450, false, 450}, {450, true, 450, false}};
    for (const auto& c : cases) {
        scene().Kreisbumper2.Left = c.bumper;
        game().Kreis2Getroffen = c.hit;
        game().DriftLinks = c.driftLinks;
        placeBall(400, 390);
        nextDrawsAre({{20, 11}});
        game().TimerAbprallAbKeis2Timer();
        EXPECT_EQ(scene().Kreisbumper2.Left, c.after) << c.bumper;
        EXPECT_EQ(scene().Kreis2Aktiviert.Left, c.after) << c.bumper;
    }
}

// Across many clocks: each draw by its own bound, in the order the handlers take them.
TEST_F(ReboundTest, TheBumperPushesAndTheDriftsFollowDrawsOfTheirBoundsAtEveryClock) {
    auto& k2 = scene().Kreisbumper2;
    game().Kreis2Getroffen = true;
    for (std::int64_t clock = 0; clock < 40; ++clock) {
        desktop.clockBaseMs = clock * 7919;
        const auto at = desktop.utcMillisOfDay();
        Random expected;

        // A hit on its top: bumper 2 left by a draw from 20, the ball right by one from 50.
        expected.reseed(at);
        k2.Left = 450;
        game().DriftRechts = true;
        game().DriftLinks = false;
        placeBall(400, 620);
        game().TimerAbprallAufTimer();
        EXPECT_EQ(k2.Left, 450 - expected.draw(20)) << "clock " << at;
        EXPECT_EQ(ball().Left, 400 + expected.draw(50)) << "clock " << at;

        // A hit from below: bumper 2 right by a draw from 20, the ball two widths right, then left by 100, 50, 50.
        expected.reseed(at);
        k2.Left = 450;
        game().DriftRechts = false;
        game().DriftLinks = true;
        placeBall(400, 390);
        game().TimerAbprallAbKeis2Timer();
        EXPECT_EQ(k2.Left, 450 + expected.draw(20)) << "clock " << at;
        const int first = expected.draw(100), second = expected.draw(50), third = expected.draw(50);
        EXPECT_EQ(ball().Left, 400 + 64 - first - second - third) << "clock " << at;
    }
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
    for (const auto& c : cases) {
        ASSERT_TRUE(runUntil([&] { return game().TimerKugelAb.Enabled(); }, 4000));
        const int serves = game().KugelZaehler;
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
        ASSERT_TRUE(runUntil([&] { return placed && !game().TimerAbprallAbKeis2.Enabled(); }, 100));
        EXPECT_EQ(game().KugelZaehler, serves + (c.served ? 1 : 0)) << c.before.x << "," << c.before.y;
        if (!c.served) continue;
        EXPECT_FALSE(ball().Visible);
        EXPECT_FALSE(game().TimerKugelAb.Enabled());  // nothing moves the ball while the next one waits
        ASSERT_TRUE(runUntil([&] { return game().TimerKugelAb.Enabled(); }, 4000));
        EXPECT_EQ((Point{ball().Left, ball().Top}), kBallStart);
        EXPECT_EQ(game().AnzahlKugeln, 3);
    }
}

}  // namespace
}  // namespace flimm::test
