// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "platform/EventLoop.h"

namespace flimm {

// A periodic timer with the game's rules: setting Interval or Enabled to a
// new value restarts the period, setting the value it has changes nothing,
// interval 0 never fires, and a tick during a nested wait re-enters the handler.
class Timer {
public:
    Timer(EventLoop& loop, int intervalMs, bool enabled, std::function<void()> handler = {});
    // Off, with interval 0 and nothing to call, until set up.
    explicit Timer(EventLoop& loop) : Timer(loop, 0, false) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    void setInterval(int ms);
    void setEnabled(bool on);
    // Installing a handler restarts a running timer's period.
    void setHandler(std::function<void()> handler);

private:
    void rearm();
    void tick();

    EventLoop& loop_;
    int interval_;
    bool enabled_;
    std::function<void()> handler_;
    std::unique_ptr<TimerBackend> backend_;
};

}  // namespace flimm
