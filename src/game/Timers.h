#pragma once

#include <array>
#include <string_view>

#include "platform/Timer.h"

namespace flimm {

struct TimerDesign {
    std::string_view name;
    TimerSettings settings;
};

// The main window's twenty timers with their interval (ms) and whether they
// run from the start, as the form sets them up.
inline constexpr std::array<TimerDesign, 20> kTimerDesign{{
    {"Timer1",                         {2000, true}},
    {"TimerScheibe",                   {1000, true}},
    {"Uhrzeittimer",                   {1000, true}},
    {"TimerKugelAuf",                  {  40, false}},
    {"TimerKugelAb",                   {  50, true}},
    {"Balkentimer",                    {   5, true}},
    {"TimerAbprallenLulatsch",         {  50, false}},
    {"TimerBallon",                    { 300, true}},
    {"TimerSpiegel",                   {1000, true}},
    {"TimerAbprallenWinkelRechtsOben", {  10, false}},
    {"TimerPause",                     {   1, false}},
    {"HaengerLoeserTimer",             {3000, false}},
    {"TimerAblenkungLinksMitte",       {  50, false}},
    {"TimerAblenkungRechtsMitte",      {  50, false}},
    {"TimerAbprallAbKeis1",            { 200, false}},
    {"TimerAbprallAbKeis3",            { 100, false}},
    {"TimerAbprallAbKeis2",            {  50, false}},
    {"TimerAbpraller",                 {  10, true}},
    {"TimerAbprallAuf",                {  10, false}},
    {"MausTimer",                      {  10, false}},
}};

// A timer's design by name; an unknown name does not compile.
consteval TimerSettings timerDesign(std::string_view name) {
    for (const auto& timer : kTimerDesign)
        if (timer.name == name) return timer.settings;
    throw "no timer of that name";
}

}  // namespace flimm
