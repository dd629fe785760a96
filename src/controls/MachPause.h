// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EventLoop.h"
#include "platform/Timer.h"

namespace flimm {

// Lets a handler wait without leaving it: the event loop runs on meanwhile.
// All pauses share one timer, so a pause nested in another ends both.
class MachPause {
public:
    explicit MachPause(EventLoop& loop);

    int Interval() const { return PausenTimer.Interval(); }
    void setInterval(int ms) { PausenTimer.setInterval(ms); }

    void Pause(int Millisekunden);
    void Warten();

private:
    void TimerAbgelaufen() { Abgelaufen = true; }

    EventLoop& loop_;
    Timer PausenTimer;
    bool Abgelaufen = false;
};

}  // namespace flimm
