// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/MachPause.h"
#include "platform/EventLoop.h"
#include "platform/Timer.h"

// Timers that fall due at the same moment, written once and run on both event
// loops: each case returns the order in which its handlers ran.
namespace flimm::loop_order {

using Order = std::vector<std::string>;
// Handles events until done holds.
using RunUntil = std::function<void(const std::function<bool()>& done)>;

// A pause made before a timer that is switched on just before the pause
// begins, both for the same time: as a fall switched on in a ride.
inline Order aTimerStartedBeforeAPauseFiresInsideIt(EventLoop& loop, const RunUntil& runUntil) {
    Order order;
    bool done = false;
    MachPause pause(loop);
    Timer fall(loop, 20, false, [&] {
        order.push_back("fall");
        fall.setEnabled(false);
    });
    Timer ride(loop, 5, true, [&] {
        ride.setEnabled(false);
        fall.setEnabled(true);
        pause.Pause(20);
        order.push_back("pause over");
        done = true;
    });
    runUntil([&] { return done && !fall.Enabled(); });
    return order;
}

// A periodic timer whose handler waits as long as its period: the timer made
// first still comes after the pause begun in its handler.
inline Order aHandlerThatWaitsComesAfterItsPause(EventLoop& loop, const RunUntil& runUntil) {
    Order order;
    int ticks = 0;
    Timer tick(loop, 20, true);
    MachPause pause(loop);
    tick.setHandler([&] {
        if (++ticks == 1) {
            pause.Pause(20);
            order.push_back("pause over");
        } else {
            order.push_back("tick");
            tick.setEnabled(false);
        }
    });
    runUntil([&] { return !tick.Enabled(); });
    return order;
}

// Made in one order, started in the other: the one started first comes first,
// at its start and at every later period it shares.
inline Order theTimerStartedFirstFiresFirst(EventLoop& loop, const RunUntil& runUntil) {
    Order order;
    Timer slow(loop, 20, false, [&] {
        order.push_back("slow");
        slow.setEnabled(false);
    });
    Timer quick(loop, 10, false, [&] {
        order.push_back("quick");
        if (order.size() >= 2) quick.setEnabled(false);
    });
    quick.setEnabled(true);
    slow.setEnabled(true);
    runUntil([&] { return !slow.Enabled() && !quick.Enabled(); });
    return order;
}

}  // namespace flimm::loop_order
