// SPDX-License-Identifier: GPL-3.0-or-later
#include <span>

#include "game/MainForm.h"

namespace flimm {

namespace {

// One place of the ride, shown for its pause. Places without a pause follow
// each other with no event in between, so only the last of such a run is
// ever seen: the left ride's first five (200/192, 198/192, 196/194, 150/192,
// 132/215) are left out.
struct RideStep {
    int top;
    int left;
    int pauseMs;  // 0: no pause
};

// clang-format off
constexpr RideStep kVonLinks[] = {
    {100, 236, 10},
    { 75, 260, 10},
    { 60, 278, 10},
    { 42, 315, 10},
    { 30, 345, 10},
    { 25, 390, 10},
    { 25, 435, 10},
    { 36, 470, 10},
    { 42, 482, 10},
    { 52, 500, 10},
    { 76, 536, 10},
    {100, 555, 10},
    {125, 570, 10},
    {150, 585, 10},
    {170, 595, 10},  // inside the right entry's zone, which the ride has blocked
};

constexpr RideStep kVonRechts[] = {
    {170, 586, 10},  // where the ball became visible again: it shows before it moves
    {132, 568, 10},
    {100, 550, 10},
    { 75, 525, 10},
    { 60, 508, 10},
    { 42, 475, 10},
    { 30, 435, 10},
    { 25, 390, 10},
    { 28, 358, 10},
    { 38, 326, 10},
    { 52, 295, 10},
    { 76, 262, 10},
    {142, 210, 10},  // just right of the left entry's zone
    {192, 188,  0},  // inside the blocked left zone, with no pause after it
};
// clang-format on

void ride(MainForm& f, std::span<const RideStep> steps) {
    for (const RideStep& step : steps) {
        // A handler that ran during the last pause may have started the fall.
        f.TimerKugelAb.setEnabled(false);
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
