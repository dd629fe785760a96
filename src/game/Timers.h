// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/MainForm.h"

namespace flimm {

// Describes a timer as one constant row: which timer of the form it is, how long its period lasts,
// whether it starts running and which method serves its ticks. Timer and handler are pointers to
// members, so the table can be a compile-time constant with no form in existence, and whoever
// applies a row must supply the MainForm. The rows are filled by position, so the field order here
// has to match the table's columns.
struct TimerDesign {
    // Names a member, not an object: for a form f and a row d, the timer is f.*(d.timer).
    Timer MainForm::*timer;
    // Keep it above 0, as TimerBackend::start requires; the rows run from 1 to 3000.
    int interval;  // ms
    // Later changes do not show here: TimerKugelAb is true, yet FormShow and the tunnel rides
    // switch it.
    bool enabled;  // at start
    // Called as (f.*(d.handler))(), without arguments. Its name need not follow the timer's:
    // TimerScheibe runs DrehDieScheibe.
    void (MainForm::*handler)();
};

// The main window's twenty timers as the form sets them up, in creation order.
// clang-format off
inline constexpr TimerDesign kTimerDesign[] = {
//   timer                                        ms  on     handler
    {&MainForm::Timer1,                         2000, true,  &MainForm::Timer1Timer},
    {&MainForm::TimerScheibe,                   1000, true,  &MainForm::DrehDieScheibe},
    {&MainForm::Uhrzeittimer,                   1000, true,  &MainForm::UhrzeittimerTimer},
    {&MainForm::TimerKugelAuf,                    40, false, &MainForm::TimerKugelAufTimer},
    {&MainForm::TimerKugelAb,                     50, true,  &MainForm::TimerKugelAbTimer},
    {&MainForm::Balkentimer,                       5, true,  &MainForm::BalkentimerTimer},
    {&MainForm::TimerAbprallenLulatsch,           50, false, &MainForm::TimerAbprallenLulatschTimer},
    {&MainForm::TimerBallon,                     300, true,  &MainForm::TimerBallonTimer},
    {&MainForm::TimerSpiegel,                   1000, true,  &MainForm::TimerSpiegelTimer},
    {&MainForm::TimerAbprallenWinkelRechtsOben,   10, false, &MainForm::TimerAbprallenWinkelRechtsObenTimer},
    {&MainForm::TimerPause,                        1, false, &MainForm::TimerPauseTimer},
    {&MainForm::HaengerLoeserTimer,             3000, false, &MainForm::HaengerLoeserTimerTimer},
    {&MainForm::TimerAblenkungLinksMitte,         50, false, &MainForm::TimerAblenkungLinksMitteTimer},
    {&MainForm::TimerAblenkungRechtsMitte,        50, false, &MainForm::TimerAblenkungRechtsMitteTimer},
    {&MainForm::TimerAbprallAbKeis1,             200, false, &MainForm::TimerAbprallAbKeis1Timer},
    {&MainForm::TimerAbprallAbKeis3,             100, false, &MainForm::TimerAbprallAbKeis3Timer},  // never enabled
    {&MainForm::TimerAbprallAbKeis2,              50, false, &MainForm::TimerAbprallAbKeis2Timer},
    {&MainForm::TimerAbpraller,                   10, true,  &MainForm::TimerAbprallerTimer},
    {&MainForm::TimerAbprallAuf,                  10, false, &MainForm::TimerAbprallAufTimer},
    {&MainForm::MausTimer,                        10, false, &MainForm::MausTimerTimer},  // never enabled
};
// clang-format on

}  // namespace flimm
