// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanFixture.h"

namespace flimm::test {
namespace {

TEST_F(ScanTest, NothingAtTheStartPlaceWhereTheBallRestsBetweenGames) {
    ball().Visible = false;
    placeBall(386, 234);
    scan();
    EXPECT_EQ(score(), 0);
    EXPECT_TRUE(desktop.sounds.empty());
    const Move next = firstMove();  // nothing but the fall's next step
    EXPECT_GT(next.afterMs, 10);
    EXPECT_EQ((Point{next.dLeft, next.dTop}), (Point{0, 21}));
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
    EXPECT_EQ(soundsOf("SYSTEMASTERISK"), 1);
    EXPECT_EQ(score(), 0);
    placeBall(386, 234);  // where nothing reacts, so only the balloon can pay
    game().TimerKugelAb.setEnabled(false);
    loop.advance(300);  // the balloon pays when it stands up again
    EXPECT_EQ(b.art, "BallonNormal");
    EXPECT_EQ(score(), 80);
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

// Leaning after an earlier hit, the balloon is 160 wide: its right half begins at centre x 340.
TEST_F(ScanTest, ALeaningBalloonsRightHalfBeginsAtItsMiddle) {
    for (int centreX : {339, 340}) {
        freshTable();
        auto& b = scene().Ballon;
        MainForm::copyPicture(b, scene().Ballon40Links);
        b.Left = 260;
        game().TimerKugelAb.setEnabled(false);
        placeTestPoint(centreX, 450);
        nextDrawsAre({{2, 0}});
        scan();
        const bool both = centreX == 340;
        EXPECT_EQ(soundsOf("SYSTEMASTERISK"), both ? 2 : 1) << centreX;
        EXPECT_EQ(b.art, both ? "Ballon40Rechts" : "Ballon40Links") << centreX;
        EXPECT_EQ(b.Left, both ? 180 : 260) << centreX;
    }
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

// Over many clocks of the day: as often one way as the other, and the sign
// shows whenever the mirror steps left.
TEST_F(ScanTest, TheMirrorThrowsAndStepsEitherWayAboutHalfTheTime) {
    const int upLeft = clocksWhere(
        [&] {
            placeBall(500, 250);
            scan();
        },
        [&] { return ball().Left == 500 - 96; });
    EXPECT_GT(upLeft, kClocks * 45 / 100);
    EXPECT_LT(upLeft, kClocks * 55 / 100);

    int signWithoutStepLeft = 0;
    const int stepsRight = clocksWhere(
        [&] {
            scene().Spiegel.Left = 300;
            game().TimerSpiegelTimer();
            signWithoutStepLeft += scene().WarnungRutschgefahr.Visible != (scene().Spiegel.Left == 270);
        },
        [&] { return scene().Spiegel.Left == 320; });
    EXPECT_GT(stepsRight, kClocks * 45 / 100);
    EXPECT_LT(stepsRight, kClocks * 55 / 100);
    EXPECT_EQ(signWithoutStepLeft, 0);
}

// The middle points kick a ball that passes them, rising, 50 ms after the scan
// found it: the left one to the right, the right one to the left.
class MiddlePointTest : public ScanTest {
protected:
    Move afterScan(Point ballAt, int mirrorLeft) {
        freshTable();
        game().TimerKugelAb.setEnabled(false);
        scene().Spiegel.Left = mirrorLeft;
        placeBall(ballAt.x, ballAt.y);
        scan();
        return firstMove(60);
    }
    enum Kick { None, ToTheRight, ToTheLeft, Other };
    Kick kickFrom(Point ballAt, int mirrorLeft) {
        const Move next = afterScan(ballAt, mirrorLeft);
        if (next.afterMs == -1) return None;
        if (next.afterMs != 50) return Other;
        return next.dLeft > 0 ? ToTheRight : ToTheLeft;
    }
};

// The kicked ball may land in the mirror and be thrown on at once.
TEST_F(MiddlePointTest, TheMirrorCoversTheMiddlePoints) {
    struct Case {
        int mirror;
        bool left, right;
    } cases[] = {{306, false, false}, {386, true, false},  {436, true, true},  {244, true, true},   {245, false, true},
                 {299, false, true},  {300, false, false}, {381, true, false}, {380, false, false}, {435, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(afterScan({360, 240}, c.mirror).afterMs, c.left ? 50 : -1) << c.mirror;
        EXPECT_EQ(afterScan({400, 240}, c.mirror).afterMs, c.right ? 50 : -1) << c.mirror;  // right edge 432
    }
}

TEST_F(MiddlePointTest, MiddlePointZonesReadTheBallItself) {
    struct Case {
        int left, top;
        Kick kick;
    } cases[] = {{355, 230, ToTheRight}, {379, 250, ToTheRight}, {354, 240, None},      {380, 240, None},
                 {360, 229, None},       {360, 251, None},       {389, 240, ToTheLeft}, {422, 240, ToTheLeft},
                 {388, 240, None},       {423, 240, None},       {400, 230, ToTheLeft}, {400, 250, ToTheLeft},
                 {400, 229, None},       {400, 251, None}};
    for (const auto& c : cases) EXPECT_EQ(kickFrom({c.left, c.top}, 500), c.kick) << c.left << "," << c.top;

    // The balloon's left half throws the ball 96 to the right, into the left point's zone.
    freshTable();
    game().TimerKugelAb.setEnabled(false);
    scene().Spiegel.Left = 500;
    scene().Ballon.Left = 270;
    scene().Ballon.Top = 195;  // so that the ball misses the right half it moved into
    placeBall(260, 240);
    scan();
    EXPECT_EQ(ball().Left, 356);
    const Move next = firstMove(60);
    EXPECT_EQ(next.afterMs, 50);
    EXPECT_GT(next.dLeft, 0);
}

// Lulatsch and the slopes keep the test point taken before the balloon moved the ball.
TEST_F(ScanTest, LaterZonesUseTheTestPointTakenBeforeTheBalloonMovedTheBall) {
    struct Case {
        const char* zone;
        Point balloon, testPoint;
        Element Scene::*kicking;
    } cases[] = {{"Lulatsch", {120, 380}, {140, 430}, &Scene::LulatschSchuss},
                 {"left slope", {110, 600}, {140, 660}, &Scene::WinkellinksuntenSchuss}};
    for (const auto& c : cases) {
        freshTable();
        scene().Ballon.Left = c.balloon.x;
        scene().Ballon.Top = c.balloon.y;
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        EXPECT_EQ(soundsOf("SYSTEMASTERISK"), 1) << c.zone;
        EXPECT_TRUE((scene().*c.kicking).Visible) << c.zone;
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
        freshTable();
        auto& b = scene().Ballon;  // 180, 396, 74 x 99: left half to centre x 217, band 416 to 475
        b.Left = 180;
        b.Top = 396;
        placeTestPoint(c.centreX, 450);
        nextDrawsAre({{2, 1}});  // a right half's throw: down-right
        desktop.sounds.clear();
        scan();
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
        game().TimerKugelAb.setEnabled(false);
        placeTestPoint(200, bottom);
        scan();
        EXPECT_EQ(scene().Ballon.art, "Ballon40Links") << bottom;
    }
    for (Point p : {Point{179, 450}, Point{255, 450}, Point{200, 415}, Point{200, 476}}) {
        scene().Ballon.Left = 180;
        scene().Ballon.Top = 396;
        MainForm::copyPicture(scene().Ballon, scene().BallonNormal);
        desktop.sounds.clear();
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_EQ(scene().Ballon.art, "BallonNormal") << p.x << "," << p.y;
        EXPECT_EQ(soundsOf("SYSTEMASTERISK"), 0) << p.x << "," << p.y;
    }
}

// Each zone from a call that starts with the drift the other way and with an
// earlier hit on bumper 2: what shows and is paid at once, then where the
// ball goes next and whether bumper 2 is pushed on the way.
TEST_F(ScanTest, BumperZonesAndTheirOutcomes) {
    enum Ball { Shown, Hidden, Kept };
    struct Case {
        const char* zone;
        int centreX, bottom;
        Ball ball;
        int lit;  // the bumper whose lit picture shows
        int points;
        std::int64_t movesAfterMs;
        int dTop;
        Span dLeft;
        int bumper2Way;  // pushed left, not at all or right
    } cases[] = {
        {"bumper 1 top", 620, 310, Shown, 1, 50, 10, -30, {-49, 0}, 0},
        {"bumper 1 top edge", 610, 323, Shown, 1, 50, 10, -30, {-49, 0}, 0},
        {"bumper 1 below", 620, 377, Hidden, 1, 50, 200, 480, {-9, 40}, 0},
        {"bumper 1 below, far end", 686, 407, Hidden, 1, 50 + 50, 10, 0, {-96, -96}, 0},  // and the corner kicks
        {"bumper 2 top", 480, 350, Kept, 2, 50, 10, -30, {0, 49}, -1},
        {"bumper 2 top, right edge", 530, 350, Kept, 2, 50, 10, -30, {0, 49}, -1},
        {"bumper 2 below", 480, 430, Kept, 2, 50, 50, 180, {-133, 64}, +1},
        {"bumper 2 below, right edge", 526, 430, Kept, 2, 50, 50, 180, {-133, 64}, +1},
        {"bumper 2 below, lowest", 480, 433, Kept, 2, 50, 50, 180, {-133, 64}, +1},
        {"bumper 3", 567, 456, Kept, 3, 550, 10, -150, {0, 49}, 0},
        {"bumper 3, far below", 500, 640, Kept, 3, 550, 10, -150, {0, 49}, 0},
    };
    for (const auto& c : cases) {
        for (bool shownBefore : {true, false}) {
            freshTable();
            game().Kreis2Getroffen = true;
            const bool driftsRight = c.dLeft.least + c.dLeft.most > 0;
            game().DriftLinks = driftsRight;
            game().DriftRechts = !driftsRight;
            ball().Visible = shownBefore;
            scene().Kreisbumper2.Left = scene().Kreis2Aktiviert.Left = 450;  // as a serve leaves it
            placeTestPoint(c.centreX, c.bottom);
            scan();
            EXPECT_EQ(ball().Visible, c.ball == Kept ? shownBefore : c.ball == Shown) << c.zone;
            EXPECT_EQ(scene().Kreis1Aktiviert.Visible, c.lit == 1) << c.zone;
            EXPECT_EQ(scene().Kreis2Aktiviert.Visible, c.lit == 2) << c.zone;
            EXPECT_EQ(scene().Kreis3Aktiviert.Visible, c.lit == 3) << c.zone;
            EXPECT_EQ(scene().Kreisbumper3.Visible, c.lit != 3) << c.zone;
            EXPECT_EQ(score(), c.points) << c.zone;

            const Move next = firstMove();
            EXPECT_EQ(next.afterMs, c.movesAfterMs) << c.zone;
            EXPECT_EQ(next.dTop, c.dTop) << c.zone;
            EXPECT_GE(next.dLeft, c.dLeft.least) << c.zone;
            EXPECT_LE(next.dLeft, c.dLeft.most) << c.zone;
            const int pushed = scene().Kreisbumper2.Left - 450;
            EXPECT_EQ(pushed > 0 ? 1 : pushed < 0 ? -1 : 0, c.bumper2Way) << c.zone;
            EXPECT_LE(std::abs(pushed), 19) << c.zone;
            EXPECT_EQ(scene().Kreis2Aktiviert.Left, scene().Kreisbumper2.Left) << c.zone;
        }
    }
}

// From below, a bumper stops a rise, the paddle's or a rebound's, as well as the fall.
TEST_F(ScanTest, ARisingBallThatHitsABumperFromBelowIsThrownDown) {
    struct Case {
        const char* what;
        Timer MainForm::*rise;
        Point testPoint;
        std::int64_t throwAfterMs;
        int dTop;
        bool fallsOn;  // or waits where the throw left it
    } cases[] = {{"paddle's rise under bumper 2", &MainForm::TimerKugelAuf, {480, 430}, 50, 180, true},
                 {"rebound under bumper 2", &MainForm::TimerAbprallAuf, {480, 430}, 50, 180, true},
                 {"rebound under bumper 1", &MainForm::TimerAbprallAuf, {620, 377}, 200, 480, false}};
    for (const auto& c : cases) {
        freshTable();
        game().TimerKugelAb.setEnabled(false);
        (game().*c.rise).setEnabled(true);
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        const Move next = firstMove();
        EXPECT_EQ(next.afterMs, c.throwAfterMs) << c.what;
        EXPECT_EQ(next.dTop, c.dTop) << c.what;
        EXPECT_EQ(firstMove().dTop > 0, c.fallsOn) << c.what;
    }
}

// Whatever the drift before, the throw from below bumper 1 drifts it left of its 40 to the right.
TEST_F(ScanTest, TheThrowFromBelowBumper1DriftsLeftOverManyClocks) {
    const Span dLeft = spanOverClocks(
        [&] {
            game().DriftRechts = true;
            game().DriftLinks = false;
            placeTestPoint(620, 377);
            scan();
            game().TimerAbprallAbKeis1Timer();
        },
        [&] { return ball().Left - 604; });
    EXPECT_EQ(dLeft, (Span{-9, 40}));
}

TEST_F(ScanTest, OutsideTheBumperZonesNothingHappens) {
    const Point misses[] = {{609, 310}, {620, 304}, {620, 324}, {620, 376}, {620, 408}, {480, 434},
                            {449, 350}, {531, 350}, {527, 430}, {479, 455}, {500, 455}, {568, 500}};
    scene().Kreisbumper2.Left = 450;
    for (Point p : misses) {
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_EQ(score(), 0) << p.x << "," << p.y;
        EXPECT_FALSE(scene().Kreis1Aktiviert.Visible || scene().Kreis2Aktiviert.Visible ||
                     scene().Kreis3Aktiviert.Visible)
            << p.x << "," << p.y;
    }
}

TEST_F(ScanTest, ALowBallUnderBumper3AlsoKicksTheLeftSlopeFromBottom594) {
    for (int bottom : {593, 594, 640}) {
        freshTable();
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
        freshTable();
        game().DriftLinks = c.driftLinks;
        game().DriftRechts = !c.driftLinks;
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        EXPECT_FALSE((scene().*c.kicking).Visible) << c.testPoint.x;
        EXPECT_EQ((scene().*c.other).Visible, c.otherKicks) << c.testPoint.x;
        const Move next = firstMove();  // sent up all the same
        EXPECT_EQ(next.afterMs, 10) << c.testPoint.x;
        EXPECT_EQ(next.dTop, -150) << c.testPoint.x;
    }
}

TEST_F(ScanTest, TheTunnelEntriesReachExactlyToTheirBounds) {
    struct Case {
        int left, top;
        bool rides;
    } cases[] = {{180, 220, true}, {205, 220, true}, {179, 220, false}, {206, 220, false}, {190, 221, false},
                 {588, 220, true}, {608, 220, true}, {587, 220, false}, {609, 220, false}, {600, 221, false}};
    for (const auto& c : cases) {
        freshTable();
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
        const bool inside = p.x <= 160 && p.y <= 440;
        scene().LulatschSchuss.Visible = false;
        placeTestPoint(p.x, p.y);
        scan();
        EXPECT_EQ(scene().LulatschSchuss.Visible, inside) << p.x << "," << p.y;
        EXPECT_EQ(ball().Left, p.x - 16 + (inside ? 64 : 0)) << p.x << "," << p.y;
    }
}

// A ball let fall onto a lower slope turns back up as soon as its bottom
// reaches the slope's line, and the slope shows its kick; one pixel short of
// the line it does not. Off the slopes it falls on.
TEST_F(ScanTest, ABallFallingOntoASlopeTurnsBackAtItsLine) {
    struct Case {
        int centreX, landsAt;  // the ball's bottom after three steps of the fall
        Element Scene::*kicking;
    } cases[] = {
        {123, 641, &Scene::WinkellinksuntenSchuss},
        {123, 640, nullptr},
        {129, 647, &Scene::WinkellinksuntenSchuss},
        {129, 646, nullptr},
        {130, 647, &Scene::WinkellinksuntenSchuss},
        {130, 646, nullptr},
        {131, 648, &Scene::WinkellinksuntenSchuss},
        {131, 647, nullptr},
        {174, 691, &Scene::WinkellinksuntenSchuss},
        {174, 690, nullptr},
        {625, 698, &Scene::WinkelRechtsuntenSchuss},
        {644, 679, &Scene::WinkelRechtsuntenSchuss},
        {644, 678, nullptr},
        {625, 697, nullptr},
        {122, 690, nullptr},
        {175, 690, nullptr},
        {175, 692, nullptr},  // where the line would lie one further on
        {622, 690, nullptr},
    };
    for (const auto& c : cases) {
        freshTable();
        desktop.cursor = {c.centreX < 400 ? 600 : 200, 650};  // the paddle away from the ball
        bool leftKick = false, rightKick = false;
        Timer watch(loop, 1, true, [&] {
            leftKick = leftKick || scene().WinkellinksuntenSchuss.Visible;
            rightKick = rightKick || scene().WinkelRechtsuntenSchuss.Visible;
        });
        placeTestPoint(c.centreX, c.landsAt - 3 * 21);
        const auto at = std::to_string(c.centreX) + "," + std::to_string(c.landsAt);
        for (int step = 0; step < 3; ++step) ASSERT_EQ(firstMove().dTop, 21) << at;
        // Lower down the fall steps every 30 ms: a turn comes before that.
        const Move next = firstMove(25);
        EXPECT_EQ(leftKick, c.kicking == &Scene::WinkellinksuntenSchuss) << at;
        EXPECT_EQ(rightKick, c.kicking == &Scene::WinkelRechtsuntenSchuss) << at;
        if (!c.kicking) {
            EXPECT_EQ(next.afterMs, -1) << at;
            continue;
        }
        EXPECT_EQ(next.dTop, -150) << at;
        EXPECT_NE(next.dLeft, 0) << at;
        EXPECT_EQ(next.dLeft > 0, leftKick) << at;  // away from the slope's wall
    }
}

// Thrown from below bumper 1, the ball waits far below the slope's line for a scan to send it up.
TEST_F(ScanTest, ABallWaitingBelowTheRightSlopeIsKickedFromCentre623) {
    for (int centreX : {622, 623}) {
        freshTable();
        game().TimerKugelAb.setEnabled(false);
        placeTestPoint(centreX, 860);
        scan();
        EXPECT_EQ(scene().WinkelRechtsuntenSchuss.Visible, centreX == 623) << centreX;
        EXPECT_EQ(score(), centreX == 623 ? 50 : 0) << centreX;
    }
}

TEST_F(ScanTest, LulatschPushesTheBallRightOnEveryCallThatFindsIt) {
    scene().LulatschSchuss.Visible = false;
    placeTestPoint(60, 440);
    scan();
    EXPECT_EQ(ball().Left, 44 + 64);
    EXPECT_TRUE(scene().LulatschSchuss.Visible);
    scan();
    EXPECT_EQ(ball().Left, 44 + 128);  // its centre 124 was still in the zone
    scan();
    EXPECT_EQ(ball().Left, 44 + 128);
}

TEST_F(ScanTest, TheCornerReachesFarBelowItsPicture) {
    struct Case {
        Point testPoint;
        bool kicks;
    } cases[] = {{{645, 229}, true}, {{790, 760}, true}, {{644, 300}, false}, {{700, 228}, false}};
    for (const auto& c : cases) {
        freshTable();
        placeTestPoint(c.testPoint.x, c.testPoint.y);
        scan();
        EXPECT_EQ(score(), c.kicks ? 50 : 0) << c.testPoint.x;
        const Move next = firstMove();
        if (c.kicks) {
            EXPECT_EQ(next.afterMs, 10) << c.testPoint.x;  // thrown left at the next tick
            EXPECT_LT(next.dLeft, 0) << c.testPoint.x;
        } else {
            EXPECT_EQ((Point{next.dLeft, next.dTop}), (Point{0, 21})) << c.testPoint.x;  // only the fall's step
        }
    }
}

TEST_F(ScanTest, ABallRestingInAZoneScoresOnEveryCall) {
    startFirstGame();
    bool placed = false;
    act([&] {
        game().TimerKugelAb.setEnabled(false);
        placeTestPoint(620, 390);  // below bumper 1
        placed = true;
    });
    ASSERT_TRUE(runUntil([&] { return placed && ball().Top != 360; }, 300));
    // Every 10 ms from the first contact to the throw 200 ms later, both
    // included: the scan, running since the serve, comes before the throw.
    EXPECT_EQ(score(), 1050);
    EXPECT_EQ(ball().Top, 360 + 480);
}

}  // namespace
}  // namespace flimm::test
