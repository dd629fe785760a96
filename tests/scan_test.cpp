// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixture.h"

namespace flimm::test {
namespace {

class ScanTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        game().TimerKugelAb.setEnabled(true);
    }
    void scan() { game().TimerAbprallerTimer(); }
};

TEST_F(ScanTest, NothingAtTheStartPlaceWhereTheBallRestsBetweenGames) {
    ball().Visible = false;
    placeBall(386, 234);
    scan();
    EXPECT_EQ(score(), 0);
    EXPECT_TRUE(desktop.sounds.empty());
    for (Timer* t : {&game().TimerAbprallAuf, &game().TimerAbprallAbKeis1, &game().TimerAbprallAbKeis2,
                     &game().TimerAbprallenLulatsch, &game().TimerAblenkungLinksMitte,
                     &game().TimerAblenkungRechtsMitte, &game().TimerAbprallenWinkelRechtsOben})
        EXPECT_FALSE(t->Enabled());
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
}

TEST_F(ScanTest, TheLeftHalfOfTheBalloonLeansItAndTheMovedBallMissesTheRightHalf) {
    placeTestPoint(200, 450);  // balloon at 180, 396, 74 x 99: band 416 to 475
    scan();
    const auto& b = scene().Ballon;
    EXPECT_EQ(b.Left, 260);
    EXPECT_EQ(b.Top, 406);  // the ball falls: pushed down
    EXPECT_EQ(b.art, "Ballon40Links");
    EXPECT_EQ(b.Width, 160);
    EXPECT_EQ(b.Height, 92);
    EXPECT_EQ(ball().Left, 184 + 96);
    EXPECT_FALSE(ball().Visible);
    EXPECT_TRUE(game().BallonGetroffen);
    EXPECT_EQ(soundsOf("SYSTEMASTERISK"), 1);
    EXPECT_EQ(score(), 0);  // the balloon pays when it stands up again
}

TEST_F(ScanTest, BothHalvesInOneCallWhenTheLeftHalfLeavesTheRightOverTheOldCentre) {
    auto& b = scene().Ballon;
    MainForm::copyPicture(b, scene().Ballon40Links);
    b.Left = 260;
    game().TimerKugelAb.setEnabled(false);  // pushed up, twice
    placeTestPoint(340, 450);
    nextDrawsAre({{2, 0}});  // thrown up-left
    scan();
    EXPECT_EQ(b.Left, 180);
    EXPECT_EQ(b.Top, 376);
    EXPECT_EQ(b.art, "Ballon40Rechts");
    EXPECT_EQ(ball().Left, 324 + 96 - 96);
    EXPECT_EQ(ball().Top, 420 - 30);
    EXPECT_EQ(soundsOf("SYSTEMASTERISK"), 2);
}

TEST_F(ScanTest, TheBalloonMovesWithTheFallDownToAtMost430AndOtherwiseUpToAtLeast310) {
    struct Case {
        bool falling;
        int top, after;
    } cases[] = {{true, 420, 430}, {true, 421, 421}, {false, 320, 310}, {false, 319, 319}};
    for (const auto& c : cases) {
        auto& b = scene().Ballon;
        MainForm::copyPicture(b, scene().BallonNormal);
        b.Left = 180;
        b.Top = c.top;
        game().TimerKugelAb.setEnabled(c.falling);
        placeTestPoint(190, c.top + 50);
        scan();
        EXPECT_EQ(b.Top, c.after) << c.top;
    }
}

TEST_F(ScanTest, TheMirrorThrowsTheBallUpLeftOrDownRightAndPays60) {
    struct Case {
        int draw;
        Point after;
    } cases[] = {{0, {500 - 96, 250 - 30}}, {1, {500 + 96, 250 + 30}}};
    for (const auto& c : cases) {
        game().Punktestand = 0;
        placeBall(500, 250);  // centre 516, bottom 280: mirror at 466, 255, band 275 to 292
        nextDrawsAre({{2, c.draw}});
        scan();
        EXPECT_EQ((Point{ball().Left, ball().Top}), c.after) << c.draw;
        EXPECT_EQ(score(), 60);
    }
}

TEST_F(ScanTest, TheMirrorCoversTheMiddlePoints) {
    struct Case {
        int mirror;
        bool left, right;
    } cases[] = {{306, false, false}, {386, true, false}, {436, true, true},   {244, true, true},
                 {245, false, true},  {299, false, true}, {300, false, false}, {381, true, false}};
    for (const auto& c : cases) {
        scene().Spiegel.Left = c.mirror;
        game().TimerAblenkungLinksMitte.setEnabled(false);
        game().TimerAblenkungRechtsMitte.setEnabled(false);
        placeBall(360, 240);
        scan();
        EXPECT_EQ(game().TimerAblenkungLinksMitte.Enabled(), c.left) << c.mirror;
        placeBall(400, 240);  // right edge 432
        scan();
        EXPECT_EQ(game().TimerAblenkungRechtsMitte.Enabled(), c.right) << c.mirror;
    }
}

TEST_F(ScanTest, MiddlePointZonesReadTheBallItself) {
    struct Case {
        int left, top;
        bool left_, right_;
    } cases[] = {{355, 230, true, false},  {379, 250, true, false},  {354, 240, false, false}, {380, 240, false, false},
                 {360, 229, false, false}, {360, 251, false, false}, {389, 240, false, true},  {422, 240, false, true},
                 {388, 240, false, false}, {423, 240, false, false}};
    scene().Spiegel.Left = 500;
    for (const auto& c : cases) {
        game().TimerAblenkungLinksMitte.setEnabled(false);
        game().TimerAblenkungRechtsMitte.setEnabled(false);
        placeBall(c.left, c.top);
        scan();
        EXPECT_EQ(game().TimerAblenkungLinksMitte.Enabled(), c.left_) << c.left << "," << c.top;
        EXPECT_EQ(game().TimerAblenkungRechtsMitte.Enabled(), c.right_) << c.left << "," << c.top;
    }
}

// Each zone with the timers and flags its outcome leaves and what one call pays.
TEST_F(ScanTest, BumperZonesAndTheirOutcomes) {
    struct Case {
        const char* zone;
        int centreX, bottom;
        bool abprallAuf, keis1, keis2, driftLinks, kreis2Getroffen, ballVisible;
        int points;
    } cases[] = {
        {"bumper 1 top", 620, 310, true, false, false, true, false, true, 50},
        {"bumper 1 top edge", 610, 323, true, false, false, true, false, true, 50},
        {"bumper 1 below", 620, 377, false, true, false, true, false, false, 50},
        {"bumper 1 below, far end", 686, 407, false, true, false, true, false, false, 50 + 50},  // and the corner
        {"bumper 2 top", 480, 350, true, false, false, false, true, true, 50},
        {"bumper 2 below", 480, 430, false, false, true, true, true, true, 50},
        {"bumper 3", 567, 456, true, false, false, false, false, true, 550},
        {"bumper 3, far below", 500, 640, true, false, false, false, false, true, 550},
    };
    for (const auto& c : cases) {
        TearDown();
        start();
        game().TimerKugelAb.setEnabled(true);
        game().TimerKugelAuf.setEnabled(true);
        scene().Kreisbumper2.Left = scene().Kreis2Aktiviert.Left = 450;
        placeTestPoint(c.centreX, c.bottom);
        scan();
        EXPECT_EQ(game().TimerAbprallAuf.Enabled(), c.abprallAuf) << c.zone;
        EXPECT_EQ(game().TimerAbprallAbKeis1.Enabled(), c.keis1) << c.zone;
        EXPECT_EQ(game().TimerAbprallAbKeis2.Enabled(), c.keis2) << c.zone;
        EXPECT_FALSE(game().TimerKugelAb.Enabled()) << c.zone;
        EXPECT_EQ(game().TimerKugelAuf.Enabled(), !c.keis2) << c.zone;
        EXPECT_EQ(game().DriftLinks, c.driftLinks) << c.zone;
        EXPECT_EQ(game().DriftRechts, !c.driftLinks) << c.zone;
        EXPECT_EQ(game().Kreis2Getroffen, c.kreis2Getroffen) << c.zone;
        EXPECT_EQ(ball().Visible, c.ballVisible) << c.zone;
        EXPECT_EQ(score(), c.points) << c.zone;
    }
}

TEST_F(ScanTest, OutsideTheBumperZonesNothingHappens) {
    const Point misses[] = {{609, 310}, {620, 304}, {620, 324}, {620, 376}, {620, 408},
                            {480, 434}, {449, 350}, {479, 455}, {568, 500}};
    scene().Kreisbumper2.Left = 450;
    for (Point p : misses) {
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_EQ(score(), 0) << p.x << "," << p.y;
        EXPECT_TRUE(game().TimerKugelAb.Enabled()) << p.x << "," << p.y;
    }
}

TEST_F(ScanTest, AnUpwardReboundBesideAThrowHasTheLastWordOnTheTimers) {
    // Bumper 2 moved so that its top zone lies within bumper 1's zone below.
    auto& k2 = scene().Kreisbumper2;
    k2.Left = 600;
    k2.Top = 380;
    game().TimerAbprallAuf.setEnabled(true);
    placeTestPoint(620, 390);
    scan();
    EXPECT_TRUE(game().TimerAbprallAbKeis1.Enabled());
    EXPECT_TRUE(game().TimerAbprallAuf.Enabled());
    EXPECT_FALSE(game().TimerKugelAb.Enabled());
    EXPECT_EQ(score(), 100);
}

TEST_F(ScanTest, ALowBallUnderBumper3AlsoKicksTheLeftSlope) {
    placeTestPoint(520, 600);
    scan();
    EXPECT_TRUE(scene().WinkellinksuntenSchuss.Visible);
    EXPECT_FALSE(scene().Winkellinksunten.Visible);
    EXPECT_FALSE(scene().WinkelRechtsuntenSchuss.Visible);
    EXPECT_TRUE(scene().Kreis3Aktiviert.Visible);
    EXPECT_FALSE(scene().Kreisbumper3.Visible);
}

TEST_F(ScanTest, SlopeRowsMatchOnlyAtTheirExactCentreAndBelowTheirLine) {
    struct Case {
        int centreX, bottom;
        bool rebound;
        bool leftKick;
    } cases[] = {
        {123, 641, true, true},  {123, 640, false, false}, {129, 647, true, true},   {129, 646, false, false},
        {130, 647, true, true},  {130, 646, false, false}, {131, 648, true, true},   {131, 647, false, false},
        {174, 691, true, true},  {174, 690, false, false}, {122, 760, false, false}, {175, 760, false, false},
        {623, 700, true, false}, {623, 699, false, false}, {644, 679, true, false},  {644, 678, false, false},
        {682, 641, true, false}, {622, 760, false, false}, {683, 760, false, false},
    };
    for (const auto& c : cases) {
        TearDown();
        start();
        game().TimerKugelAb.setEnabled(true);
        placeTestPoint(c.centreX, c.bottom);
        scan();
        const auto at = std::to_string(c.centreX) + "," + std::to_string(c.bottom);
        EXPECT_EQ(game().TimerAbprallAuf.Enabled(), c.rebound) << at;
        EXPECT_EQ(scene().WinkellinksuntenSchuss.Visible, c.leftKick) << at;
        EXPECT_EQ(scene().WinkelRechtsuntenSchuss.Visible, c.rebound && !c.leftKick) << at;
        if (c.rebound) {
            EXPECT_EQ(game().DriftRechts, c.leftKick) << at;
            EXPECT_EQ(game().DriftLinks, !c.leftKick) << at;
        }
    }
}

TEST_F(ScanTest, LulatschPushesTheBallRightOnEveryCallThatFindsIt) {
    placeTestPoint(60, 440);
    scan();
    EXPECT_EQ(ball().Left, 44 + 64);
    EXPECT_TRUE(scene().LulatschSchuss.Visible);
    EXPECT_TRUE(game().TimerAbprallenLulatsch.Enabled());
    scan();
    EXPECT_EQ(ball().Left, 44 + 128);  // its centre 124 was still in the zone
    scan();
    EXPECT_EQ(ball().Left, 44 + 128);
}

TEST_F(ScanTest, TheCornerReachesFarBelowItsPicture) {
    for (Point p : {Point{645, 229}, Point{790, 760}}) {
        game().Punktestand = 0;
        game().TimerAbprallenWinkelRechtsOben.setEnabled(false);
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_TRUE(game().TimerAbprallenWinkelRechtsOben.Enabled()) << p.x;
        EXPECT_EQ(score(), 50) << p.x;
    }
    for (Point p : {Point{644, 300}, Point{700, 228}}) {
        game().TimerAbprallenWinkelRechtsOben.setEnabled(false);
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_FALSE(game().TimerAbprallenWinkelRechtsOben.Enabled()) << p.x;
    }
}

}  // namespace
}  // namespace flimm::test
