// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopOrder.h"
#include "controls/MachPause.h"
#include "platform/Random.h"
#include "platform/Timer.h"
#include "sim/SimEventLoop.h"

namespace flimm {
namespace {

// Pins down the timing rules of Timer and MachPause on a simulated loop, and the arithmetic of
// Random. A test sets up timers or posted calls, moves the virtual clock on, and compares the
// exact moments or the order in which handlers ran. Handlers may wait inside themselves, so
// several tests are about what runs within such a wait and when the waiting call returns.
struct Ticks {
    std::vector<std::int64_t> at;
};

TEST(Timer, SettingTheSameValueDoesNotRestartTheperiod) {
    SimEventLoop loop;
    Ticks ticks;
    Timer t(loop, 50, true, [&] { ticks.at.push_back(loop.now()); });
    loop.advance(30);
    t.setEnabled(true);
    // A restart at 30 would move the tick to 80, past the end at 60, and leave the list empty.
    t.setInterval(50);
    loop.advance(30);
    EXPECT_EQ(ticks.at, (std::vector<std::int64_t>{50}));
}

TEST(Timer, ANewValueRestartsThePeriodFromThatMoment) {
    SimEventLoop loop;
    Ticks ticks;
    Timer t(loop, 50, true, [&] { ticks.at.push_back(loop.now()); });
    loop.advance(30);
    t.setInterval(40);  // due at 70, not 50
    // Runs to 75, past the tick at 70. The timer is then off until 175, and 175 + 40 gives the
    // second tick at 215.
    loop.advance(45);
    t.setEnabled(false);
    loop.advance(100);
    t.setEnabled(true);  // due 40 after switching on, at 215
    loop.advance(45);
    EXPECT_EQ(ticks.at, (std::vector<std::int64_t>{70, 215}));
}

TEST(Timer, IntervalZeroAndDisabledNeverFire) {
    SimEventLoop loop;
    int ticks = 0;
    Timer zero(loop, 0, true, [&] { ++ticks; });
    Timer off(loop, 10, false, [&] { ++ticks; });
    loop.advance(1000);
    EXPECT_EQ(ticks, 0);
}

TEST(Timer, ATickDuringANestedWaitReentersItsHandler) {
    SimEventLoop loop;
    int depth = 0, deepest = 0, calls = 0;
    Timer t(loop, 10, true);
    t.setHandler([&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1) {
            // The first call waits from 10 to 30, so the ticks at 20 and 30 run at depth 2. The
            // next is due at 40, after the test's end at 35.
            auto until = loop.now() + 20;
            while (loop.now() < until) loop.waitForEvent();
        }
        --depth;
    });
    loop.advance(35);
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(calls, 3);  // at 10 (waits), 20 and 30 inside it
}

// The same cases run on Qt's loop in the Qt layer's tests, with the same answers.
TEST(Timer, TimersDueTogetherFireInTheOrderTheyWereStartedAsInQt) {
    SimEventLoop loop;
    // The shared cases are handed their way of running the loop, so they do not depend on this
    // one. The lambda returns void because ASSERT_TRUE demands it.
    const loop_order::RunUntil runUntil = [&](const std::function<bool()>& done) {
        ASSERT_TRUE(loop.runUntil(done, 1000));
    };
    EXPECT_EQ(loop_order::aTimerStartedBeforeAPauseFiresInsideIt(loop, runUntil),
              (loop_order::Order{"fall", "pause over"}));
    EXPECT_EQ(loop_order::theTimerStartedFirstFiresFirst(loop, runUntil),
              (loop_order::Order{"quick", "quick", "slow"}));
}

// One pass of the loop fires everything due when it began before a waiting
// handler looks again, as one pass of Qt's does: what is started just after a
// pause, for the same moment, runs inside it.
TEST(Timer, WhatFallsDueWithAPausesEndRunsInsideThePause) {
    SimEventLoop loop;
    std::vector<std::string> order;
    MachPause pause(loop);
    Timer late(loop, 20, false, [&] {
        order.push_back("late");
        late.setEnabled(false);
    });
    // Fires at 5, and the pause, the late timer and the inner post all fall due at 25. The pause
    // must still return last.
    Timer start(loop, 5, true, [&] {
        start.setEnabled(false);
        loop.post([&] {  // runs as the pause begins
            late.setEnabled(true);
            loop.post(20, [&] { order.push_back("posted"); });
        });
        pause.Pause(20);
        order.push_back("pause over");
    });
    loop.advance(100);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "posted", "pause over"}));
}

TEST(Timer, AFailingHandlerIsReportedAndTheLoopGoesOn) {
    SimEventLoop loop;
    std::vector<std::string> reported;
    loop.setFailureReporter([&](const std::string& text) { reported.push_back(text); });
    int after = 0;
    // Due together with the good timer at 10 and at 20. Each failure is reported once and costs
    // neither timer its next tick.
    Timer bad(loop, 10, true, [] { throw RuntimeFailure("'x' ist kein gültiger Integerwert."); });
    Timer good(loop, 10, true, [&] { ++after; });
    loop.advance(20);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.front(), "'x' ist kein gültiger Integerwert.");
    EXPECT_EQ(after, 2);
}

TEST(Timer, WaitingWithNothingThatCouldFireFailsInsteadOfHanging) {
    SimEventLoop loop;
    EXPECT_THROW(loop.waitForEvent(), SimStuck);
}

TEST(MachPause, WaitsItsLengthWhileOtherTimersRun) {
    SimEventLoop loop;
    MachPause pause(loop);
    int paddleTicks = 0;
    Timer paddle(loop, 5, true, [&] { ++paddleTicks; });
    std::int64_t returned = -1;
    loop.post(0, [&] {
        pause.Pause(500);
        returned = loop.now();
    });
    loop.advance(600);
    EXPECT_EQ(returned, 500);
    // 600 ms at one tick every 5 ms make 120, so no tick was lost to the pause.
    EXPECT_EQ(paddleTicks, 120);
    EXPECT_EQ(pause.Interval(), 500);
}

TEST(MachPause, ANestedPauseEndsTheOuterOneEarly) {
    SimEventLoop loop;
    MachPause pause(loop);
    std::int64_t outerEnd = -1, innerEnd = -1;
    loop.post(0, [&] {
        pause.Pause(500);
        outerEnd = loop.now();
    });
    // Runs inside the outer pause's wait, on the same object. The inner pause lasts from 100 to
    // 110, and the outer one, meant to last until 500, returns at 110 as well.
    loop.post(100, [&] {
        pause.Pause(10);
        innerEnd = loop.now();
    });
    loop.advance(1000);
    EXPECT_EQ(innerEnd, 110);
    EXPECT_EQ(outerEnd, 110);
    EXPECT_EQ(pause.Interval(), 10);
}

TEST(MachPause, EndingTheProgramDoesNotCutAPauseShort) {
    SimEventLoop loop;
    MachPause pause(loop);
    std::int64_t returned = -1;
    loop.post(0, [&] {
        pause.Pause(500);
        returned = loop.now();
    });
    // The loop is marked as ending at 100, yet the pause must still run to 500, so code after a
    // pause finds its full time gone by.
    loop.post(100, [&] { loop.endProgram(); });
    loop.advance(1000);
    EXPECT_TRUE(loop.ending());
    EXPECT_EQ(returned, 500);
}

TEST(MachPause, ANonPositiveLengthReturnsAtOnce) {
    SimEventLoop loop;
    MachPause pause(loop);
    pause.Pause(0);
    pause.Pause(-5);
    EXPECT_EQ(loop.now(), 0);
    // The starting value is still there: a length of 0 or less is not stored.
    EXPECT_EQ(pause.Interval(), 1000);
}

TEST(Random, FollowsTheLinearCongruentialRule) {
    Random r;
    r.reseed(0);
    EXPECT_EQ(r.draw(2), 0);  // seed 1: (1 * 2) >> 32
    EXPECT_EQ(r.seed(), 1u);
    r.reseed(0xFFFFFFFFu);
    r.draw(10);
    // Unsigned arithmetic wraps at 2^32, which is the modulus of the rule.
    EXPECT_EQ(r.seed(), 0xFFFFFFFFu * 134775813u + 1u);
    // The top bits pick the result: a seed near 2^32 gives n - 1.
    r.reseed(static_cast<std::uint32_t>((0xFFFFFFFFu - 1u) * 3645876429u));  // 3645876429: inverse of the multiplier
    // The seed was worked back so that this draw steps it to 2^32 - 1; times 100 and shifted down
    // by 32 bits, that gives 99.
    EXPECT_EQ(r.draw(100), 99);
}

}  // namespace
}  // namespace flimm
