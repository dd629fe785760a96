// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "game/Program.h"
#include "sim/ScriptedDesktop.h"
#include "sim/SimEventLoop.h"

namespace flimm {

// A player for long unattended runs: moves the mouse, pushes and releases
// the left button at random moments, and starts the next game from the
// dialog with a name and Enter. Its choices come from its own generator, so
// a seed replays the same run. It never presses P or Esc.
class BotPlayer {
public:
    // A bot that never presses plays only with the paddle's place.
    BotPlayer(SimEventLoop& loop, ScriptedDesktop& desktop, Program& program, std::uint32_t seed, bool presses = true);
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // Posts the first inputs; from then on every input posts the next.
    void start();
    // Leaves the dialog to another player: steers and presses only.
    void leaveTheDialog() { startsGames_ = false; }

    // The paddle's whole range as the cursor gives it; a sweep covers it.
    static constexpr int kSweepFrom = 152, kSweepTo = 529;
    // The longest gap between the starts of two sweeps.
    static constexpr std::int64_t kSweepEveryMs = 9500;

    struct Action {
        std::int64_t at;
        std::uint64_t item;  // the loop's item that carried it
        std::string what;
    };
    const std::deque<Action>& recent() const { return recent_; }
    // What the bot did in that loop item, or "" if it was not the bot's.
    std::string describe(std::uint64_t item) const;
    // Whether the item now running is one of the bot's own.
    bool runs(std::uint64_t item) const;
    // When the latest sweep started, -1 before the first.
    std::int64_t lastSweepAt() const { return lastSweepAt_; }
    bool holdsTheButton() const { return pressed_; }

private:
    enum class Mode { Follow, Wander, Still };

    void cursorStep();
    void buttonStep();
    void dialogStep();
    void typeName();
    void pressEnter();

    bool dialogUp() const;
    int between(int lo, int hi);  // inclusive; the same on every standard library
    void moveTo(int x, int y);
    void note(std::string what);
    enum class Step { Cursor, Button, Name, Enter };
    void post(std::int64_t delayMs, Step step, const char* kind);

    SimEventLoop& loop_;
    ScriptedDesktop& desktop_;
    Program& program_;
    std::mt19937 random_;
    bool presses_;
    bool startsGames_ = true;

    Mode mode_ = Mode::Follow;
    std::int64_t modeUntil_ = 0;
    int offset_ = 0;  // where under the ball the paddle aims, in pixels
    int targetX_ = 350, targetY_ = 660, speed_ = 8;
    int sweepStep_ = 0;  // 0: no sweep running; else pixels per step, signed
    std::int64_t nextSweepAt_ = 0;
    std::int64_t lastSweepAt_ = -1;
    bool pressed_ = false;
    bool dialogHandled_ = false;
    std::deque<Action> recent_;
    std::deque<std::pair<std::uint64_t, const char*>> posts_;  // the latest, by kind
};

}  // namespace flimm
