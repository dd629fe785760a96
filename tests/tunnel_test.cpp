// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <functional>
#include <vector>

#include "TableFixture.h"

namespace flimm::test {
namespace {

struct Seen {
    Point at;
    bool visible;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& s, std::ostream* os) {
        *os << "(" << s.at.x << ", " << s.at.y << (s.visible ? ")" : " hidden)");
    }
};

// A ride in a running game, with every other timer firing inside its pauses.
class TunnelTest : public TableTest {
protected:
    // Enters the tunnel at (left, top), if asked with the ball rising and a
    // rebound running, and records every place the ball shows while the
    // banner is up, with the times it was first and last seen there.
    void enterAt(int left, int top, bool risingAndRebounding, std::function<void()> before = {}) {
        startFirstGame();
        recorder = std::make_unique<Timer>(loop, 1, true, [this] {
            if (!scene().Tunnelfahrt.Visible) return;
            scoreInRide = std::max(scoreInRide, game().Punktestand);
            bumper3LitInRide = bumper3LitInRide || scene().Kreis3Aktiviert.Visible;
            const Seen now{{ball().Left, ball().Top}, ball().Visible};
            if (!seen.empty() && seen.back() == now) {
                seenUntil.back() = loop.now();
                return;
            }
            seen.push_back(now);
            seenSince.push_back(loop.now());
            seenUntil.push_back(loop.now());
        });
        // Out of step with the scan, as a player's push mostly is: a fall
        // that a handler switches on inside a pause then ticks between steps.
        loop.advance(3);
        act([this, left, top, risingAndRebounding, before] {
            if (before) before();
            placeBall(left, top);
            if (!risingAndRebounding) return;
            game().TimerKugelAb.setEnabled(false);
            game().TimerKugelAuf.setEnabled(true);
            game().TimerAbprallAuf.setEnabled(true);
        });
        ASSERT_TRUE(runUntil([&] { return scene().Tunnelfahrt.Visible; }, 20));
        const auto entered = loop.now();
        ASSERT_TRUE(runUntil([&] { return !scene().Tunnelfahrt.Visible; }, 1000));
        rideMs = loop.now() - entered;
    }

    // The shown places from `first` on: each in view, each for the same time,
    // one step further across (dx: +1 to the right, -1 to the left), over
    // one arc whose top is at Top 25.
    void expectArc(std::size_t first, int dx, std::int64_t stepMs) {
        ASSERT_GT(seen.size(), first + 2);
        bool climbing = true;
        int highest = seen[first].at.y;
        for (std::size_t i = first; i < seen.size(); ++i) {
            EXPECT_TRUE(seen[i].visible) << i;
            if (i + 1 < seen.size()) {
                EXPECT_EQ(seenUntil[i + 1] - seenUntil[i], stepMs) << i;
            }
            if (i == first) continue;
            const Point from = seen[i - 1].at, to = seen[i].at;
            EXPECT_GT((to.x - from.x) * dx, 0) << i;
            if (to.y > from.y) climbing = false;
            EXPECT_TRUE(climbing || to.y >= from.y) << "a second arc at " << i;
            highest = std::min(highest, to.y);
        }
        EXPECT_EQ(highest, 25);
    }

    std::vector<Seen> seen;
    std::vector<std::int64_t> seenSince, seenUntil;
    std::unique_ptr<Timer> recorder;
    std::int64_t rideMs = 0;
    int scoreInRide = 0;
    bool bumper3LitInRide = false;
};

TEST_F(TunnelTest, FromTheLeftEntryToTheRightWithTheOtherTimersRunningInItsPauses) {
    enterAt(192, 200, true);
    // Neither the rise, the rebound nor the fall moves the ball while it rides.
    expectArc(0, +1, 10);
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(seen.front().at, (Point{236, 100}));  // the entry's first steps follow each other unseen
    EXPECT_EQ(seen.back().at, (Point{595, 170}));
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{595, 170}));
    EXPECT_EQ(rideMs, 150);
    EXPECT_TRUE(game().SperreRechterEingang);
    EXPECT_FALSE(game().SperreLinkerEingang);
    EXPECT_EQ(score(), 1000);
    EXPECT_EQ(scoreInRide, 0);                    // paid when the ride is over
    EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), 1);  // the blocked right entry starts nothing

    // Out of the right entry the ball falls, straight down, rising no more,
    // and once at 240 both entries are open.
    loop.advance(100);
    EXPECT_EQ(ball().Left, 595);
    EXPECT_GT(ball().Top, 170);
    ASSERT_TRUE(runUntil([&] { return ball().Top >= 240 && !game().SperreRechterEingang; }, 1000));
    EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), 1);
}

TEST_F(TunnelTest, FromTheRightEntryTheBallShowsBeforeItMovesAndFallsOutOfTheLeftEntry) {
    enterAt(600, 210, false);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Seen{{586, 170}, false}));
    EXPECT_EQ(seenUntil[0] - seenSince[0], 20);
    EXPECT_EQ(seen[1], (Seen{{586, 170}, true}));
    expectArc(1, -1, 10);
    EXPECT_EQ(seen.size(), 14u);
    EXPECT_EQ(seen.back().at, (Point{210, 142}));  // just right of the left entry
    // The last place, inside the blocked left entry, comes with the banner's end.
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{188, 192}));
    EXPECT_EQ(rideMs, 150);
    EXPECT_TRUE(ball().Visible);
    EXPECT_TRUE(game().SperreLinkerEingang);
    EXPECT_FALSE(game().SperreRechterEingang);
    EXPECT_EQ(score(), 1000);
    EXPECT_EQ(scoreInRide, 0);

    ASSERT_TRUE(runUntil([&] { return !game().SperreLinkerEingang; }, 1000));
    EXPECT_GE(ball().Top, 240);
    EXPECT_EQ(ball().Left, 188);
    EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), 1);  // no ride back
}

// At the fastest speed, low on the table, the fall ticks every 20 ms: as long
// as the right ride's first pause. The fall stays off through it, or it would
// light bumper 3 under the banner.
TEST_F(TunnelTest, AtTheFastestSpeedTheRightRideLightsNothingWhileTheBallWaitsHidden) {
    enterAt(600, 210, false, [this] {
        // A red jackpot's extra ball, a last fall step low on the left, then
        // a throw up to the right entry.
        game().AnzahlKugeln = 4;
        placeBall(300, 400);
        game().TimerKugelAb.setEnabled(false);
        game().TimerKugelAbTimer();
        ASSERT_EQ(scene().Label2.Caption, "Speed = Schnell (4)");
        ASSERT_FALSE(scene().Kreis3Aktiviert.Visible);
    });
    EXPECT_EQ(seen.front(), (Seen{{586, 170}, false}));
    EXPECT_EQ(seenUntil[0] - seenSince[0], 20);
    EXPECT_FALSE(bumper3LitInRide);
    EXPECT_EQ(score(), 1000);
}

TEST_F(TunnelTest, ALeftRideStartedWithTheBallHiddenLeavesItHidden) {
    game().TimerKugelAb.setEnabled(false);
    placeBall(192, 200);
    ball().Visible = false;
    game().TunnelfahrtvonLinks();
    EXPECT_FALSE(ball().Visible);
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{595, 170}));
}

}  // namespace
}  // namespace flimm::test
