// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <ostream>
#include <utility>

#include "GameFixture.h"

namespace flimm {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

}  // namespace flimm

namespace flimm::test {

// The table's handlers called one at a time, with the game's draws chosen
// through the clock they reseed from.
class TableTest : public GameTest {
protected:
    void placeBall(int left, int top) {
        ball().Left = left;
        ball().Top = top;
    }
    // Puts the ball's test point (centre x, bottom) at p.
    void placeTestPoint(int centreX, int bottom) { placeBall(centreX - 16, bottom - 30); }

    // Sets the clock so that a reseed now followed by these draws (n, result)
    // gives these results.
    void nextDrawsAre(std::initializer_list<std::pair<int, int>> draws) {
        for (std::int64_t base = 0; base < 86'400'000; ++base) {
            Random r;
            r.reseed(static_cast<std::uint32_t>((base + loop.now()) % 86'400'000));
            bool all = true;
            for (auto [n, result] : draws) all = all && r.draw(n) == result;
            if (all) {
                desktop.clockBaseMs = base;
                return;
            }
        }
        FAIL() << "no clock gives these draws";
    }

    int score() { return game().Punktestand; }
    int soundsOf(const std::string& alias) {
        int n = 0;
        for (const auto& s : desktop.sounds) n += s.alias == alias;
        return n;
    }
};

}  // namespace flimm::test
