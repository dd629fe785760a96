// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/MachPause.h"

namespace flimm {

MachPause::MachPause(EventLoop& loop) : loop_(loop), PausenTimer(loop, 1000, false) {}

void MachPause::Pause(int Millisekunden) {
    // The game never asks for less; waiting for a timer that cannot fire would hang.
    if (Millisekunden <= 0) return;
    setInterval(Millisekunden);
    Warten();
}

void MachPause::Warten() {
    Abgelaufen = false;
    PausenTimer.setHandler([this] { TimerAbgelaufen(); });
    PausenTimer.setEnabled(true);
    // Blocks between events instead of spinning; a close request does not end a pause.
    loop_.processPending();
    while (!Abgelaufen) loop_.waitForEvent();
    PausenTimer.setEnabled(false);
}

}  // namespace flimm
