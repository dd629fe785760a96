// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/EventLoop.h"

#include <exception>

namespace flimm {

// Turns a handler's std::exception into a report, if a reporter is set, then runs the after-hook
// either way.
void EventLoop::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        if (report_) report_(failure.what());
    }
    if (after_) after_();
}

}  // namespace flimm
