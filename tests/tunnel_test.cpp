// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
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
    // rebound running, and records every place the ball shows while the banner is up.
    void enterAt(int left, int top, bool risingAndRebounding) {
        startFirstGame();
        recorder = std::make_unique<Timer>(loop, 1, true, [this] {
            if (!scene().Tunnelfahrt.Visible) return;
            scoreInRide = std::max(scoreInRide, game().Punktestand);
            const Seen now{{ball().Left, ball().Top}, ball().Visible};
            if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
        });
        act([this, left, top, risingAndRebounding] {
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

    std::vector<Seen> seen;
    std::unique_ptr<Timer> recorder;
    std::int64_t rideMs = 0;
    int scoreInRide = 0;
};

std::vector<Seen> shown(std::initializer_list<Point> places) {
    std::vector<Seen> result;
    for (Point p : places) result.push_back({p, true});
    return result;
}

TEST_F(TunnelTest, FromTheLeftEntryToTheRightWithTheOtherTimersRunningInItsPauses) {
    enterAt(192, 200, true);
    // Only the places followed by a pause are ever seen, the fall never moves the ball.
    // clang-format off
    EXPECT_EQ(seen, shown({{236, 100}, {260, 75}, {278, 60}, {315, 42}, {345, 30}, {390, 25}, {435, 25},
                           {470, 36}, {482, 42}, {500, 52}, {536, 76}, {555, 100}, {570, 125}, {585, 150},
                           {595, 170}}));
    // clang-format on
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{595, 170}));
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
    EXPECT_FALSE(game().TimerKugelAuf.Enabled());    // the rise ended at its ceiling inside a pause
    EXPECT_FALSE(game().TimerAbprallAuf.Enabled());  // and so did the rebound
    EXPECT_TRUE(game().SperreRechterEingang);
    EXPECT_FALSE(game().SperreLinkerEingang);
    EXPECT_EQ(score(), 1000);
    EXPECT_EQ(scoreInRide, 0);                    // paid when the ride is over
    EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), 1);  // the blocked right entry starts nothing
    EXPECT_EQ(rideMs, 15 * 10);                   // the pauses after the places it shows

    // Out of the right entry the ball falls, and once at 240 both entries are open.
    ASSERT_TRUE(runUntil([&] { return ball().Top >= 240 && !game().SperreRechterEingang; }, 1000));
    EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), 1);
}

TEST_F(TunnelTest, FromTheRightEntryTheBallShowsBeforeItMovesAndFallsOutOfTheLeftEntry) {
    enterAt(600, 210, false);
    // clang-format off
    EXPECT_EQ(seen, (std::vector<Seen>{{{586, 170}, false}, {{586, 170}, true}, {{568, 132}, true},
                                       {{550, 100}, true},  {{525, 75}, true},   {{508, 60}, true},
                                       {{475, 42}, true},   {{435, 30}, true},   {{390, 25}, true},
                                       {{358, 28}, true},   {{326, 38}, true},   {{295, 52}, true},
                                       {{262, 76}, true},   {{210, 142}, true}}));
    // clang-format on
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{188, 192}));
    EXPECT_EQ(rideMs, 14 * 10 + 10);  // the pauses after the places it shows
    EXPECT_TRUE(ball().Visible);
    EXPECT_TRUE(game().TimerKugelAb.Enabled());
    EXPECT_TRUE(game().SperreLinkerEingang);
    EXPECT_FALSE(game().SperreRechterEingang);
    EXPECT_EQ(score(), 1000);
    EXPECT_EQ(scoreInRide, 0);

    ASSERT_TRUE(runUntil([&] { return !game().SperreLinkerEingang; }, 1000));
    EXPECT_GE(ball().Top, 240);
    EXPECT_EQ(ball().Left, 188);
    EXPECT_EQ(soundsOf("SYSTEMEXCLAMATION"), 1);  // no ride back
}

TEST_F(TunnelTest, TheScanRunsInsideTheRidesPausesAndSeesTheBallWhereTheRideIs) {
    auto& b = scene().Ballon;  // put where the ride's ninth place, (315, 42), will meet it
    startFirstGame();
    act([&] {
        b.Left = 300;
        b.Top = 0;
        placeBall(192, 200);
    });
    ASSERT_TRUE(runUntil([&] { return scene().Tunnelfahrt.Visible; }, 20));
    ASSERT_TRUE(runUntil([&] { return game().BallonGetroffen; }, 200));
    EXPECT_TRUE(scene().Tunnelfahrt.Visible);  // still riding
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{315 + 96, 42}));
    EXPECT_FALSE(ball().Visible);
    ASSERT_TRUE(runUntil([&] { return !scene().Tunnelfahrt.Visible; }, 200));
    EXPECT_EQ((Point{ball().Left, ball().Top}), (Point{595, 170}));  // the ride's places overwrote the throws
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
