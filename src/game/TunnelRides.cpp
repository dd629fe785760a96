// SPDX-License-Identifier: GPL-3.0-or-later
#include <span>

#include "game/MainForm.h"

namespace flimm {

namespace {

// One place of the ride. Steps without a pause follow each other with no
// event in between, so only the last of such a run is ever seen.
struct RideStep {
    bool stopFall;  // handlers that ran during the last pause may have started the fall
    int top;
    int left;
    int pauseMs;  // 0: no pause
};

// clang-format off
constexpr RideStep kVonLinks[] = {
    {true,  200, 192,  0},
    {false, 198, 192,  0},
    {false, 196, 194,  0},
    {false, 150, 192,  0},
    {true,  132, 215,  0},  // out of the left entry's zone before the first pause
    {true,  100, 236, 10},
    {true,   75, 260, 10},
    {true,   60, 278, 10},
    {true,   42, 315, 10},
    {true,   30, 345, 10},
    {true,   25, 390, 10},
    {true,   25, 435, 10},
    {true,   36, 470, 10},
    {true,   42, 482, 10},
    {true,   52, 500, 10},
    {true,   76, 536, 10},
    {true,  100, 555, 10},
    {true,  125, 570, 10},
    {true,  150, 585, 10},
    {true,  170, 595, 10},  // inside the right entry's zone, which the ride has blocked
};
// clang-format on

// clang-format off
constexpr RideStep kVonRechts[] = {
    {true,  170, 586, 10},  // where the ball became visible again: it shows before it moves
    {true,  132, 568, 10},
    {true,  100, 550, 10},
    {true,   75, 525, 10},
    {true,   60, 508, 10},
    {true,   42, 475, 10},
    {true,   30, 435, 10},
    {true,   25, 390, 10},
    {true,   28, 358, 10},
    {true,   38, 326, 10},
    {true,   52, 295, 10},
    {true,   76, 262, 10},
    {true,  142, 210, 10},  // just right of the left entry's zone
    {false, 192, 188,  0},  // inside the blocked left zone, with no pause after it
};
// clang-format on

void ride(MainForm& f, std::span<const RideStep> steps) {
    for (const RideStep& step : steps) {
        if (step.stopFall) f.TimerKugelAb.setEnabled(false);
        f.scene.Kugel.Top = step.top;
        f.scene.Kugel.Left = step.left;
        if (step.pauseMs > 0) f.MachPause1.Pause(step.pauseMs);
    }
}

}  // namespace

void MainForm::TunnelfahrtvonLinks() {
    TimerKugelAb.setEnabled(false);
    // Blocked before the first pause: the ball arrives in the right entry's zone.
    SperreRechterEingang = true;
    SperreLinkerEingang = false;
    ride(*this, kVonLinks);
    scene.Tunnelfahrt.Visible = false;
    TimerKugelAb.setEnabled(true);
}

void MainForm::TunnelfahrtvonRechts() {
    auto& ball = scene.Kugel;
    TimerKugelAb.setEnabled(false);
    SperreRechterEingang = false;
    SperreLinkerEingang = true;
    ball.Visible = false;
    ball.Top = 170;
    ball.Left = 586;  // just left of the right entry's zone, so the pause below is safe
    TimerKugelAb.setEnabled(false);
    MachPause1.Pause(20);
    ball.Visible = true;
    ride(*this, kVonRechts);
    scene.Tunnelfahrt.Visible = false;
    TimerKugelAb.setEnabled(true);
}

}  // namespace flimm
