// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace flimm {

struct Program;
class MainForm;

struct SoakOptions {
    std::uint32_t seed = 1;
    std::int64_t durationMs = 3'600'000;
    // A fault planted as an input at plantAtMs, to see the checks find it.
    std::function<void(Program&)> plant;
    std::int64_t plantAtMs = 0;
    bool botPresses = true;
};

// What one seed's run found.
struct SoakReport {
    std::uint32_t seed = 0;
    std::int64_t virtualMs = 0;  // how far the run got
    int games = 0;
    int served = 0;
    int lost = 0;
    int caught = 0;  // by the paddle
    int stalls = 0;
    // Rises that ran strong while the bot did not hold the button, and the
    // pushes the hang resolver gave to a ball it found where it last saw it.
    int unaskedStrongRises = 0;
    int resolverPushes = 0;
    // The longest time one ball stayed in play, from its serve to its loss,
    // the next serve (a throw below bumper 2 serves anew) or the end of the run.
    std::int64_t longestLifeMs = 0;
    // The longest time the ball of a running game stood still (no box open),
    // waiting for the paddle: how close the run came to a stall.
    std::int64_t longestStillMs = 0;
    // Sounds by name: how often the jackpot, the balloon, the tunnels were reached.
    std::map<std::string, int> sounds;
    // Empty when every check held; else the finding and the recent state.
    std::string failure;
};

// Plays games back to back for durationMs of virtual time with a bot
// player, the whole program on the virtual-time platform of the calling
// thread, and checks the game after every handler:
// - no handler fails (no error box, or any other box) and the loop never
//   gets stuck;
// - while a game runs, the ball is lost, caught or moved within 60 s;
// - the score never falls within a game;
// - the ball count never goes below 0.
// The first failed check ends the run. The seed fixes the clock and the
// bot, so the same seed replays the same run.
SoakReport soak(const SoakOptions& options);

inline constexpr std::int64_t kStallMs = 60'000;

// The loop items of the main window's pause and timers, which it creates
// one after the other from firstItem on, with their names; empty if the
// loop made other items in between.
std::vector<std::pair<std::uint64_t, std::string>> namedTimers(const MainForm& form, std::uint64_t firstItem,
                                                               std::uint64_t itemsCreated);

}  // namespace flimm
