// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/DisplayLoss.h"

#include <cstdlib>
#include <utility>

namespace flimm {

namespace {

// An exit handler reaches nothing but what is global.
DisplayLoss* watching = nullptr;

}  // namespace

DisplayLoss::DisplayLoss(std::function<void()> onLoss) : onLoss_(std::move(onLoss)), outer_(watching) {
    static const bool registered = std::atexit(&DisplayLoss::atExit) == 0;
    (void)registered;
    watching = this;
}

DisplayLoss::~DisplayLoss() { watching = outer_; }

void DisplayLoss::atExit() {
    DisplayLoss* loss = std::exchange(watching, nullptr);
    if (loss && loss->thread_ == std::this_thread::get_id()) loss->onLoss_();
}

}  // namespace flimm
