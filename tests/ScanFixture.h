// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "TableFixture.h"

namespace flimm::test {

// The ball's first move after a handler: when, and by how much.
struct Move {
    std::int64_t afterMs = -1;  // -1: it did not move within the limit
    int dLeft = 0, dTop = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// The least and the most of a value seen over many clocks.
struct Span {
    int least = 0, most = 0;
    friend bool operator==(const Span&, const Span&) = default;
    friend void PrintTo(const Span& s, std::ostream* os) { *os << "[" << s.least << ", " << s.most << "]"; }
};

// The table with its timers running, the ball falling, no game served: the
// scan and its reactions called one at a time or left to the clock.
class ScanTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        game().TimerKugelAb.setEnabled(true);
    }
    void scan() { game().TimerAbprallerTimer(); }

    // A new table for the next case of a table of cases.
    void freshTable() {
        TearDown();
        start();
        desktop.sounds.clear();
        game().TimerKugelAb.setEnabled(true);
    }

    // Lets the clock run until the ball moves.
    Move firstMove(std::int64_t limitMs = 300) {
        const Point before{ball().Left, ball().Top};
        const auto from = loop.now();
        for (std::int64_t ms = 1; ms <= limitMs; ++ms) {
            loop.advance(1);
            if (ball().Left != before.x || ball().Top != before.y)
                return {loop.now() - from, ball().Left - before.x, ball().Top - before.y};
        }
        return {};
    }

    // The same with the scan stopped, so no contact starts another reaction:
    // what the last reaction left running moves the ball, or nothing does.
    Move firstMoveWithoutAScan(std::int64_t limitMs = 300) {
        game().TimerAbpraller.setEnabled(false);
        const Move m = firstMove(limitMs);
        game().TimerAbpraller.setEnabled(true);
        return m;
    }

    static constexpr int kClocks = 2000;
    // What `observe` returns after `act`, at each of kClocks clocks of the day.
    Span spanOverClocks(const std::function<void()>& act, const std::function<int()>& observe) {
        Span seen{1 << 30, -(1 << 30)};
        forEachClock([&] {
            act();
            const int value = observe();
            seen.least = std::min(seen.least, value);
            seen.most = std::max(seen.most, value);
        });
        return seen;
    }
    // At how many of kClocks clocks `holds` is true after `act`.
    int clocksWhere(const std::function<void()>& act, const std::function<bool()>& holds) {
        int n = 0;
        forEachClock([&] {
            act();
            n += holds();
        });
        return n;
    }
    void forEachClock(const std::function<void()>& body) {
        for (std::int64_t clock = 0; clock < kClocks; ++clock) {
            desktop.clockBaseMs = clock * 7919;
            body();
        }
    }
};

inline void PrintTo(const Move& m, std::ostream* os) {
    *os << "after " << m.afterMs << " ms by (" << m.dLeft << ", " << m.dTop << ")";
}

}  // namespace flimm::test
