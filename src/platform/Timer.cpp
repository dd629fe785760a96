// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timer.h"

namespace flimm {

Timer::Timer(EventLoop& loop, int intervalMs, bool enabled, std::function<void()> handler)
    : loop_(loop),
      interval_(intervalMs),
      enabled_(enabled),
      handler_(std::move(handler)),
      backend_(loop.createTimer([this] { tick(); })) {
    rearm();
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    rearm();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    rearm();
}

void Timer::setHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
    rearm();
}

void Timer::rearm() {
    // A timer with nothing to call need not wake the loop.
    if (enabled_ && interval_ > 0 && handler_)
        backend_->start(interval_);
    else
        backend_->stop();
}

void Timer::tick() {
    if (!enabled_ || !handler_) return;
    // A copy: the handler may install another one while it runs.
    auto handler = handler_;
    loop_.dispatch(handler);
}

}  // namespace flimm
