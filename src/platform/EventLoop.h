// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace flimm {

// A run-time failure of one handler (bad number in a file, an I/O error).
// The loop shows its German text in the error box and goes on.
class RuntimeFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a windowing system's timer must do for us: one period at a time.
class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    // Starts a fresh period of intervalMs (> 0) from now, replacing any running one.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

class EventLoop {
public:
    virtual ~EventLoop() = default;

    // onTick is called once per period while started; it may be called again
    // while an earlier call still waits in a nested loop.
    virtual std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) = 0;

    // One pass over what is waiting now; never blocks.
    virtual void processPending() = 0;
    // Blocks until the next event arrives and handles it.
    virtual void waitForEvent() = 0;
    // Runs handler as an event of its own, after what is already waiting.
    virtual void post(std::function<void()> handler) = 0;

    // Closing the main window: modal showings end at once, pauses run on,
    // and the program exits once control is back in the outermost loop.
    virtual void endProgram() = 0;
    virtual bool ending() const = 0;

    // Runs one handler. A failure ends that handler only and is reported;
    // nothing escapes to the loop.
    void dispatch(const std::function<void()>& handler);

    void setFailureReporter(std::function<void(const std::string&)> report) { report_ = std::move(report); }
    // Called after every handler, e.g. to schedule a repaint of what changed.
    void setAfterHandler(std::function<void()> after) { after_ = std::move(after); }

private:
    std::function<void(const std::string&)> report_;
    std::function<void()> after_;
};

}  // namespace flimm
