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

// Across many clocks: a draw of 0 or 1 by its own bound, not by a third.
TEST_F(ScanTest, TheMirrorsThrowAndStepFollowADrawFromTwoAtEveryClock) {
    for (std::int64_t clock = 0; clock < 40; ++clock) {
        desktop.clockBaseMs = clock * 7919;
        Random expected;
        expected.reseed(desktop.utcMillisOfDay());
        const bool first = expected.draw(2) == 0;
        scene().Spiegel.Left = 466;
        placeBall(500, 250);
        scan();
        EXPECT_EQ(ball().Left, first ? 500 - 96 : 500 + 96) << "clock " << desktop.utcMillisOfDay();
        scene().Spiegel.Left = 300;
        game().TimerSpiegelTimer();
        EXPECT_EQ(scene().Spiegel.Left, first ? 270 : 320) << "clock " << desktop.utcMillisOfDay();
        EXPECT_EQ(scene().WarnungRutschgefahr.Visible, first) << "clock " << desktop.utcMillisOfDay();
    }
}

TEST_F(ScanTest, TheMirrorCoversTheMiddlePoints) {
    struct Case {
        int mirror;
        bool left, right;
    } cases[] = {{306, false, false}, {386, true, false},  {436, true, true},  {244, true, true},   {245, false, true},
                 {299, false, true},  {300, false, false}, {381, true, false}, {380, false, false}, {435, true, false}};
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
                 {388, 240, false, false}, {423, 240, false, false}, {400, 230, false, true},  {400, 250, false, true},
                 {400, 229, false, false}, {400, 251, false, false}};
    scene().Spiegel.Left = 500;
    for (const auto& c : cases) {
        game().TimerAblenkungLinksMitte.setEnabled(false);
        game().TimerAblenkungRechtsMitte.setEnabled(false);
        placeBall(c.left, c.top);
        scan();
        EXPECT_EQ(game().TimerAblenkungLinksMitte.Enabled(), c.left_) << c.left << "," << c.top;
        EXPECT_EQ(game().TimerAblenkungRechtsMitte.Enabled(), c.right_) << c.left << "," << c.top;
    }
    // The balloon's left half throws the ball 96 to the right, into the left point's zone.
    game().TimerAblenkungLinksMitte.setEnabled(false);
    scene().Ballon.Left = 270;
    scene().Ballon.Top = 230;
    placeBall(260, 240);
    scan();
    EXPECT_EQ(ball().Left, 356);
    EXPECT_TRUE(game().TimerAblenkungLinksMitte.Enabled());
}

// Lulatsch and the slopes keep the test point taken before the balloon moved the ball.
TEST_F(ScanTest, LaterZonesUseTheTestPointTakenBeforeTheBalloonMovedTheBall) {
    struct Case {
        const char* zone;
        Point balloon, testPoint;
        Timer MainForm::*timer;
    } cases[] = {{"Lulatsch", {120, 380}, {140, 430}, &MainForm::TimerAbprallenLulatsch},
                 {"left slope", {110, 600}, {140, 660}, &MainForm::TimerAbprallAuf}};
    for (const auto& c : cases) {
        TearDown();
        start();
        scene().Ballon.Left = c.balloon.x;
        scene().Ballon.Top = c.balloon.y;
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        EXPECT_TRUE(game().BallonGetroffen) << c.zone;
        EXPECT_TRUE((game().*c.timer).Enabled()) << c.zone;
    }
}

TEST_F(ScanTest, EachHalfOfTheBalloonOnItsOwn) {
    struct Case {
        int centreX;
        const char* art;
        int balloonLeft;
        Point ball;
    } cases[] = {{180, "Ballon40Links", 260, {164 + 96, 420}},
                 {217, "Ballon40Links", 260, {201 + 96, 420}},
                 {218, "Ballon40Rechts", 180, {202 + 96, 450}},
                 {254, "Ballon40Rechts", 180, {238 + 96, 450}}};
    for (const auto& c : cases) {
        TearDown();
        start();
        game().TimerKugelAb.setEnabled(true);
        auto& b = scene().Ballon;  // 180, 396, 74 x 99: left half to centre x 217, band 416 to 475
        b.Left = 180;
        b.Top = 396;
        placeTestPoint(c.centreX, 450);
        nextDrawsAre({{2, 1}});  // a right half's throw: down-right
        desktop.sounds.clear();
        scan();
        EXPECT_TRUE(game().BallonGetroffen) << c.centreX;
        EXPECT_EQ(b.art, c.art) << c.centreX;
        EXPECT_EQ(b.Left, c.balloonLeft) << c.centreX;
        EXPECT_EQ(b.Top, 406) << c.centreX;
        EXPECT_EQ((Point{ball().Left, ball().Top}), c.ball) << c.centreX;
        EXPECT_FALSE(ball().Visible) << c.centreX;
        EXPECT_EQ(soundsOf("SYSTEMASTERISK"), 1) << c.centreX;
    }
    for (int bottom : {416, 475}) {  // the band's edges
        MainForm::copyPicture(scene().Ballon, scene().BallonNormal);
        scene().Ballon.Left = 180;
        scene().Ballon.Top = 396;
        game().BallonGetroffen = false;
        game().TimerKugelAb.setEnabled(false);
        placeTestPoint(200, bottom);
        scan();
        EXPECT_TRUE(game().BallonGetroffen) << bottom;
    }
    for (Point p : {Point{179, 450}, Point{255, 450}, Point{200, 415}, Point{200, 476}}) {
        scene().Ballon.Left = 180;
        scene().Ballon.Top = 396;
        MainForm::copyPicture(scene().Ballon, scene().BallonNormal);
        game().BallonGetroffen = false;
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_FALSE(game().BallonGetroffen) << p.x << "," << p.y;
    }
}

// Each zone with the timers and flags its outcome leaves and what one call
// pays, from a call that starts with every one of them the other way.
TEST_F(ScanTest, BumperZonesAndTheirOutcomes) {
    enum Ball { Shown, Hidden, Kept };
    struct Case {
        const char* zone;
        int centreX, bottom;
        bool abprallAuf, keis1, keis2, driftLinks, kreis2Getroffen;
        Ball ball;
        int lit;  // the bumper whose lit picture shows
        int points;
    } cases[] = {
        {"bumper 1 top", 620, 310, true, false, false, true, false, Shown, 1, 50},
        {"bumper 1 top edge", 610, 323, true, false, false, true, false, Shown, 1, 50},
        {"bumper 1 below", 620, 377, false, true, false, true, false, Hidden, 1, 50},
        {"bumper 1 below, far end", 686, 407, false, true, false, true, false, Hidden, 1, 50 + 50},  // and the corner
        {"bumper 2 top", 480, 350, true, false, false, false, true, Kept, 2, 50},
        {"bumper 2 top, right edge", 530, 350, true, false, false, false, true, Kept, 2, 50},
        {"bumper 2 below", 480, 430, false, false, true, true, true, Kept, 2, 50},
        {"bumper 2 below, right edge", 526, 430, false, false, true, true, true, Kept, 2, 50},
        {"bumper 2 below, lowest", 480, 433, false, false, true, true, true, Kept, 2, 50},
        {"bumper 3", 567, 456, true, false, false, false, false, Kept, 3, 550},
        {"bumper 3, far below", 500, 640, true, false, false, false, false, Kept, 3, 550},
    };
    for (const auto& c : cases) {
        for (bool shownBefore : {true, false}) {
            TearDown();
            start();
            game().TimerKugelAb.setEnabled(true);
            game().TimerKugelAuf.setEnabled(true);
            game().TimerAbprallAuf.setEnabled(true);
            game().Kreis2Getroffen = true;
            game().DriftLinks = !c.driftLinks;
            game().DriftRechts = c.driftLinks;
            ball().Visible = shownBefore;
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
            EXPECT_EQ(ball().Visible, c.ball == Kept ? shownBefore : c.ball == Shown) << c.zone;
            EXPECT_EQ(scene().Kreis1Aktiviert.Visible, c.lit == 1) << c.zone;
            EXPECT_EQ(scene().Kreis2Aktiviert.Visible, c.lit == 2) << c.zone;
            EXPECT_EQ(scene().Kreis3Aktiviert.Visible, c.lit == 3) << c.zone;
            EXPECT_EQ(scene().Kreisbumper3.Visible, c.lit != 3) << c.zone;
            EXPECT_EQ(score(), c.points) << c.zone;
        }
    }
}

TEST_F(ScanTest, OutsideTheBumperZonesNothingHappens) {
    const Point misses[] = {{609, 310}, {620, 304}, {620, 324}, {620, 376}, {620, 408}, {480, 434},
                            {449, 350}, {531, 350}, {527, 430}, {479, 455}, {500, 455}, {568, 500}};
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

TEST_F(ScanTest, ALowBallUnderBumper3AlsoKicksTheLeftSlopeFromBottom594) {
    for (int bottom : {593, 594, 640}) {
        TearDown();
        start();
        placeTestPoint(520, bottom);
        scan();
        EXPECT_EQ(scene().WinkellinksuntenSchuss.Visible, bottom >= 594) << bottom;
        EXPECT_EQ(scene().Winkellinksunten.Visible, bottom < 594) << bottom;
        EXPECT_FALSE(scene().WinkelRechtsuntenSchuss.Visible) << bottom;
        EXPECT_TRUE(scene().Kreis3Aktiviert.Visible) << bottom;
        EXPECT_FALSE(scene().Kreisbumper3.Visible) << bottom;
    }
}

// The left slope is tried first: its rebound lets the right one kick, never the other way round.
TEST_F(ScanTest, ASlopeDoesNotKickAgainstTheDriftAlreadyChosen) {
    struct Case {
        Point testPoint;
        bool driftLinks;
        Element Scene::*kicking;
        Element Scene::*other;
        bool otherKicks;
    } cases[] = {{{140, 660}, true, &Scene::WinkellinksuntenSchuss, &Scene::WinkelRechtsuntenSchuss, true},
                 {{644, 679}, false, &Scene::WinkelRechtsuntenSchuss, &Scene::WinkellinksuntenSchuss, false}};
    for (const auto& c : cases) {
        TearDown();
        start();
        game().DriftLinks = c.driftLinks;
        game().DriftRechts = !c.driftLinks;
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        EXPECT_TRUE(game().TimerAbprallAuf.Enabled()) << c.testPoint.x;
        EXPECT_FALSE((scene().*c.kicking).Visible) << c.testPoint.x;
        EXPECT_EQ((scene().*c.other).Visible, c.otherKicks) << c.testPoint.x;
        EXPECT_EQ(game().DriftLinks, c.driftLinks) << c.testPoint.x;
        EXPECT_EQ(game().DriftRechts, !c.driftLinks) << c.testPoint.x;
    }
}

TEST_F(ScanTest, TheTunnelEntriesReachExactlyToTheirBounds) {
    struct Case {
        int left, top;
        bool rides;
    } cases[] = {{180, 220, true}, {205, 220, true}, {179, 220, false}, {206, 220, false}, {190, 221, false},
                 {588, 220, true}, {608, 220, true}, {587, 220, false}, {609, 220, false}, {600, 221, false}};
    for (const auto& c : cases) {
        TearDown();
        start();
        desktop.sounds.clear();
        placeBall(c.left, c.top);
        scan();
        EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), c.rides ? 1 : 0) << c.left << "," << c.top;
    }
}

TEST_F(ScanTest, TheMirrorsZoneMovesWithItAndEndsAtItsBand) {
    struct Case {
        int centreX, bottom;
        bool hit;
    } cases[] = {{300, 280, true}, {421, 280, true}, {299, 280, false}, {422, 280, false},
                 {350, 275, true}, {350, 292, true}, {350, 274, false}, {350, 293, false}};
    for (const auto& c : cases) {
        game().Punktestand = 0;
        scene().Spiegel.Left = 300;  // 300, 255, 121 x 57: band 275 to 292
        placeTestPoint(c.centreX, c.bottom);
        scan();
        EXPECT_EQ(score(), c.hit ? 60 : 0) << c.centreX << "," << c.bottom;
    }
}

TEST_F(ScanTest, LulatschReachesToCentre160AndBottom440) {
    for (Point p : {Point{160, 440}, Point{161, 440}, Point{160, 441}}) {
        game().TimerAbprallenLulatsch.setEnabled(false);
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_EQ(game().TimerAbprallenLulatsch.Enabled(), p.x <= 160 && p.y <= 440) << p.x << "," << p.y;
    }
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
    scene().LulatschSchuss.Visible = false;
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

TEST_F(ScanTest, ABallRestingInAZoneScoresOnEveryCall) {
    startFirstGame();
    act([&] {
        game().TimerKugelAb.setEnabled(false);
        placeTestPoint(620, 390);  // below bumper 1
    });
    ASSERT_TRUE(runUntil([&] { return game().TimerAbprallAbKeis1.Enabled(); }, 20));
    ASSERT_TRUE(runUntil([&] { return !game().TimerAbprallAbKeis1.Enabled(); }, 300));
    // Every 10 ms from the first contact to the throw 200 ms later, both
    // included: the scan, running since the serve, comes before the throw.
    EXPECT_EQ(score(), 1050);
    EXPECT_EQ(ball().Top, 360 + 480);
}

}  // namespace
}  // namespace flimm::test
