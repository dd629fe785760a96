// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/ChaosChecks.h"

namespace flimm {

struct Program;
class Desktop;

struct ChaosOptions {
    std::uint32_t seed = 1;
    std::int64_t durationMs = 3'600'000;
    // Only Esc on the table while a serve waits ends a run, nothing follows
    // it, and no file breaks: what the game got right before its end was marked.
    bool calm = false;
    // A fault planted as an input: at plantAtMs of the soak, or, when
    // plantAfterEndMs is 0 or more, that long after the first run's end began.
    std::function<void(Program&, Desktop&)> plant;
    std::int64_t plantAtMs = 0;
    std::int64_t plantAfterEndMs = -1;
    // A violation ends only its run, and the next run takes the files as
    // they are: to see every kind of fault at once, not just the first.
    bool keepGoing = false;
};

struct ChaosReport {
    std::uint32_t seed = 0;
    std::int64_t virtualMs = 0;  // how far the soak got, over all its runs
    int runs = 0;
    int inputs = 0;  // by the chaos player
    ChaosChecks::Figures figures;
    // Empty when every check held; else the first finding, the state and the steps to replay it.
    std::string failure;
    // Every finding's first line, with keepGoing.
    std::vector<std::string> findings;
};

// Runs the program again and again in one directory, each run a fresh
// program on a fresh virtual-time loop, for durationMs of virtual time in
// all. In each run the seeded bot steers and presses, and the chaos player
// does anything else a player can, ending the run in one of its ways; the
// checks look at the game after every handler. The first violation ends the
// soak; the same seed replays it.
ChaosReport chaosSoak(const ChaosOptions& options);

}  // namespace flimm
