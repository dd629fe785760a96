// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>
#include <vector>

#include "platform/EventLoop.h"

namespace flimm {

class QtTimerBackend;

// The game's event loop on Qt's: timers are precise QTimers, waits are
// processEvents passes, and ending the program leaves every Qt loop at once.
class QtEventLoop : public EventLoop {
public:
    QtEventLoop() = default;
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;
    ~QtEventLoop() override;

    std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) override;
    void processPending() override;
    void waitForEvent() override;
    void post(std::function<void()> handler) override;
    void endProgram() override;
    bool ending() const override { return ending_; }

    // The outermost loop; returns at once if the program is already ending.
    int run();

    // The X server is gone and Qt is ending the process: from now on
    // nothing may reach Qt, and ending the program only marks it.
    void displayLost() { displayGone_ = true; }
    bool displayGone() const { return displayGone_; }

private:
    friend class QtTimerBackend;
    void watchForWaits();
    void handlersStartWaiting();

    bool ending_ = false;
    bool displayGone_ = false;
    // Timers whose handler is running, innermost last.
    std::vector<QtTimerBackend*> ticking_;
    QMetaObject::Connection aboutToBlock_;
};

}  // namespace flimm
