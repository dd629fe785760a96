// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixture.h"

namespace flimm::test {
namespace {

using KickerTest = TableTest;

// Calls each handler once from a chosen place with a chosen draw. Sideways there are two widths,
// 96 for a short jump and 576 or 256 for a long one. The long jump is taken only if it ends inside
// the limit: Lulatsch from -77 would reach 499 and goes long, from -76 it would reach 500 and goes
// 96 to 20 instead. The draw, 0 to 199, is added to Top.
TEST_F(KickerTest, EachKickerThrowsOnceLongOrShortAndPaysItsPoints) {
    // The limits to the left work the same way: the right middle goes long from 414 to 158 but not
    // from 413, which would end at 157, and the corner from 727 to 151 but not from 726, which
    // would end at 150.
    struct Case {
        const char* kicker;
        void (MainForm::*handler)();
        Timer MainForm::*timer;
        Point before;
        // -1 marks the corner, which leaves Top as it is and needs no clock set.
        int draw;
        Point after;
        int points;
        // clang-format off
    } cases[] = {
        {"Lulatsch short", &MainForm::TimerAbprallenLulatschTimer, &MainForm::TimerAbprallenLulatsch, {208, 300}, 150, {304, 450}, 100},
        {"Lulatsch long", &MainForm::TimerAbprallenLulatschTimer, &MainForm::TimerAbprallenLulatsch, {-77, 300}, 199, {499, 499}, 100},
        {"left middle short", &MainForm::TimerAblenkungLinksMitteTimer, &MainForm::TimerAblenkungLinksMitte, {360, 240}, 199, {456, 439}, 20},
        {"left middle long", &MainForm::TimerAblenkungLinksMitteTimer, &MainForm::TimerAblenkungLinksMitte, {243, 240}, 0, {499, 240}, 20},
        {"left middle low", &MainForm::TimerAblenkungLinksMitteTimer, &MainForm::TimerAblenkungLinksMitte, {360, 600}, 50, {456, 625}, 20},
        {"left middle just above the paddle", &MainForm::TimerAblenkungLinksMitteTimer, &MainForm::TimerAblenkungLinksMitte, {360, 600}, 49, {456, 649}, 20},
        {"right middle short", &MainForm::TimerAblenkungRechtsMitteTimer, &MainForm::TimerAblenkungRechtsMitte, {400, 240}, 10, {304, 250}, 20},
        {"right middle long", &MainForm::TimerAblenkungRechtsMitteTimer, &MainForm::TimerAblenkungRechtsMitte, {420, 240}, 10, {164, 250}, 20},
        {"corner short", &MainForm::TimerAbprallenWinkelRechtsObenTimer, &MainForm::TimerAbprallenWinkelRechtsOben, {640, 300}, -1, {544, 300}, 0},
        {"corner long", &MainForm::TimerAbprallenWinkelRechtsObenTimer, &MainForm::TimerAbprallenWinkelRechtsOben, {730, 300}, -1, {154, 300}, 0},
        // A long jump that would end exactly at its limit is short.
        {"Lulatsch at its limit", &MainForm::TimerAbprallenLulatschTimer, &MainForm::TimerAbprallenLulatsch, {-76, 300}, 0, {20, 300}, 100},
        {"left middle at its limit", &MainForm::TimerAblenkungLinksMitteTimer, &MainForm::TimerAblenkungLinksMitte, {244, 240}, 0, {340, 240}, 20},
        {"right middle at its limit", &MainForm::TimerAblenkungRechtsMitteTimer, &MainForm::TimerAblenkungRechtsMitte, {413, 240}, 0, {317, 240}, 20},
        {"right middle just inside", &MainForm::TimerAblenkungRechtsMitteTimer, &MainForm::TimerAblenkungRechtsMitte, {414, 240}, 0, {158, 240}, 20},
        {"corner at its limit", &MainForm::TimerAbprallenWinkelRechtsObenTimer, &MainForm::TimerAbprallenWinkelRechtsOben, {726, 300}, -1, {630, 300}, 0},
        {"corner just inside", &MainForm::TimerAbprallenWinkelRechtsObenTimer, &MainForm::TimerAbprallenWinkelRechtsOben, {727, 300}, -1, {151, 300}, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Score, label, picture and timer are set afresh for each case, because the handler
        // changes them.
        game().Punktestand = 0;
        scene().PunktestandLabel.Left = 700;  // past the edge: each payment moves it once
        scene().LulatschSchuss.Visible = true;
        (game().*c.timer).setEnabled(true);
        placeBall(c.before.x, c.before.y);
        // Has to come right before the handler: the clock is fitted to the loop's present time,
        // and time passing in between would change the draws.
        if (c.draw >= 0) nextDrawsAre({{200, c.draw}});
        (game().*c.handler)();
        EXPECT_EQ((Point{ball().Left, ball().Top}), c.after) << c.kicker;
        EXPECT_EQ(score(), c.points) << c.kicker;
        // A payment moves the label 10 to the left; the corner pays nothing and leaves it.
        EXPECT_EQ(scene().PunktestandLabel.Left, c.points > 0 ? 690 : 700) << c.kicker;
        // The handler switches its own timer off, which is what makes it throw only once.
        EXPECT_FALSE((game().*c.timer).Enabled()) << c.kicker;
        // Only Lulatsch hides this picture; the other kickers leave it showing.
        EXPECT_EQ(scene().LulatschSchuss.Visible, c.handler != &MainForm::TimerAbprallenLulatschTimer) << c.kicker;
    }
}

// They read the paddle where it is: 632 while the button is held.
TEST_F(KickerTest, TheMiddleDeflectorsHalveTheDropThatWouldReachThePaddle) {
    // The full drop counts while it ends above the paddle's Top. From 600 a draw of 49 gives 649,
    // short of 650, and stays; 50 would reach 650 and is halved to 25, giving 625. With the paddle
    // at 632 the change comes at 32, which gives 616.
    struct Case {
        int paddleTop, draw, after;
    } cases[] = {{650, 49, 649}, {650, 50, 625}, {632, 31, 631}, {632, 32, 616}};
    for (const auto& c : cases) {
        for (auto handler : {&MainForm::TimerAblenkungLinksMitteTimer, &MainForm::TimerAblenkungRechtsMitteTimer}) {
            scene().balken.Top = c.paddleTop;
            // Placed again for each handler, since the one before has moved the ball.
            placeBall(360, 600);
            nextDrawsAre({{200, c.draw}});
            (game().*handler)();
            EXPECT_EQ(ball().Top, c.after) << c.paddleTop << ", " << c.draw;
        }
    }
}

// A hit and the standing up are two steps: TimerAbprallerTimer makes the balloon lean and hides
// the ball, and the next TimerBallonTimer rights it, shows the ball and pays 80. Calling that
// timer on an upright balloon pays nothing, which is checked both before the hit and after the
// payment.
TEST_F(KickerTest, TheBalloonPaysOnceWhenItStandsUpAgain) {
    struct Case {
        int centreX;  // the ball's, on either half while it falls
        const char* leaning;
        // Where it stands afterwards depends on the half that was hit: from Left 180 it ends at
        // 260 after a hit on the left and at 180 after one on the right.
        Rect upright;
    } cases[] = {{200, "Ballon40Links", {260, 360, 74, 99}}, {230, "Ballon40Rechts", {180, 360, 74, 99}}};
    game().TimerKugelAb.setEnabled(true);  // the ball falls
    for (const auto& c : cases) {
        game().Punktestand = 0;
        game().TimerBallonTimer();
        EXPECT_EQ(score(), 0) << c.centreX;

        auto& b = scene().Ballon;
        // The case before may have left the balloon at 260, where these balls would meet it
        // differently.
        b.Left = 180;
        b.Top = 350;
        // Centre 200 and bottom 400 put the ball's corner at 184, 370.
        placeTestPoint(c.centreX, 400);
        game().TimerAbprallerTimer();
        // Asserted, because the payment below means nothing unless the balloon was hit.
        ASSERT_EQ(b.art, c.leaning);
        ASSERT_FALSE(ball().Visible);
        game().TimerBallonTimer();
        EXPECT_EQ(score(), 80) << c.centreX;
        EXPECT_TRUE(ball().Visible) << c.centreX;
        EXPECT_EQ(b.art, "BallonNormal") << c.centreX;
        EXPECT_EQ((Rect{b.Left, b.Top, b.Width, b.Height}), c.upright) << c.centreX;
        game().TimerBallonTimer();
        EXPECT_EQ(score(), 80) << c.centreX;
    }
}

// A draw of 1 moves the mirror 20 to the right and 0 moves it 30 to the left. From 500 on, a 1
// moves it left as well, so 500 becomes 470, while 499 may still go to 519. A step left that would
// end below 150 is not made: 180 goes to 150, but 179 stays.
TEST_F(KickerTest, TheMirrorWalksBetweenItsEndsAndTheSignFollows) {
    struct Case {
        int mirror, draw, after;
        // Goes by the draw and not by the way the mirror moved: shown for 0, even at 179 where it
        // stands still, and hidden for 1, even at 500 where it goes left.
        bool sign;
        // clang-format off
    } cases[] = {{499, 1, 519, false}, {500, 1, 470, false}, {506, 1, 476, false}, {300, 0, 270, true},
                 {180, 0, 150, true},  {179, 0, 179, true},  {176, 0, 176, true},  {176, 1, 196, false}};
    // clang-format on
    for (const auto& c : cases) {
        scene().Spiegel.Left = c.mirror;
        nextDrawsAre({{2, c.draw}});
        game().TimerSpiegelTimer();
        EXPECT_EQ(scene().Spiegel.Left, c.after) << c.mirror;
        // The sign keeps 30 to the right of the mirror's new place, also when it is hidden.
        EXPECT_EQ(scene().WarnungRutschgefahr.Left, c.after + 30) << c.mirror;
        EXPECT_EQ(scene().WarnungRutschgefahr.Top, 233) << c.mirror;
        EXPECT_EQ(scene().WarnungRutschgefahr.Visible, c.sign) << c.mirror;
    }
}

}  // namespace
}  // namespace flimm::test
