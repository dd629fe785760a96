// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"

namespace flimm {

// Thrown (not a std::exception, so no handler boundary swallows it) when a
// wait could never end: nothing is left that could fire.
struct SimStuck {
    std::string what;
};

// Deterministic event loop: the clock moves only when every handler waits.
// Due items fire in due-time order, ties in the order they were (re)started or
// posted, as in Qt's loop, where a timer started later is due later and a
// periodic one keeps the place its start gave it.
//
// A whole program runs on a thread of its own (startProgram) that takes
// turns with the test: runUntil hands over and gets control back as soon as
// the condition holds or the time is up, even deep inside nested loops. Only
// one side runs at a time, so the test reads the game's state safely.
class SimEventLoop : public EventLoop {
public:
    ~SimEventLoop() override { stopProgram(); }

    std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) override;
    void processPending() override;
    void waitForEvent() override;
    void endProgram() override { ending_ = true; }
    bool ending() const override { return ending_; }

    std::int64_t now() const { return now_; }

    // Runs fn at now + delayMs as an event of its own (a scripted input);
    // returns the item's id.
    std::uint64_t post(std::int64_t delayMs, std::function<void()> fn);
    void post(std::function<void()> handler) override { post(0, std::move(handler)); }

    // Items (timers and posted events) get ids in creation order from 0.
    std::uint64_t itemsCreated() const { return nextId_; }
    static constexpr std::uint64_t kNoItem = ~std::uint64_t{0};
    // The innermost item whose handler runs now, or kNoItem.
    std::uint64_t firing() const { return firing_.empty() ? kNoItem : firing_.back(); }
    // Every item whose handler runs now, each waiting in a nested loop for the next; outermost first.
    const std::vector<std::uint64_t>& firingStack() const { return firing_; }

    // Handles events until the clock has moved on by ms.
    void advance(std::int64_t ms);
    // Handles events until pred holds; false if limitMs passed first.
    bool runUntil(const std::function<bool()>& pred, std::int64_t limitMs);
    // The outermost loop: runs until the program ends or limitMs passes.
    void run(std::int64_t limitMs = std::numeric_limits<std::int64_t>::max() / 2);

    // Runs body (then the outermost loop until the program ends) on the
    // program's thread; it starts at the test's first runUntil or advance.
    void startProgram(std::function<void()> body);
    // Unwinds the program's thread, wherever it waits, and joins it.
    void stopProgram();
    bool programFinished() const { return finished_; }
    // What stopped the program's thread, if it got stuck.
    const std::string& programFailure() const { return failure_; }

    std::int64_t nextDue() const;

private:
    friend class SimTimerBackend;
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    struct TimerSlot {
        std::uint64_t id = 0;
        std::int64_t interval = 0;
        std::function<void()> onTick;
    };
    struct Posted {
        std::int64_t due = 0;
        std::uint64_t id = 0;
        std::uint64_t armed = 0;
        std::function<void()> fn;
    };
    // Fires the earliest item if it is due by `until` and was armed before
    // `armedBefore`; false if none is. `passBegins` gets what was armed when it fired.
    bool fireNext(std::int64_t until, std::uint64_t armedBefore = kNoItem, std::uint64_t* passBegins = nullptr);
    // When the earliest item is due; `timer` gets its slot, or the number of
    // slots when it is the first posted item; `armed` its place among ties.
    std::int64_t earliest(std::size_t& timer, std::uint64_t& armed) const;
    bool onProgramThread() const { return program_.joinable() && std::this_thread::get_id() == program_.get_id(); }
    void handToTest();
    void handToProgram();

    std::int64_t now_ = 0;
    std::uint64_t nextId_ = 0;
    // Counts starts and posts: the tie-breaker among items due at once.
    std::uint64_t armings_ = 0;
    // Timers in creation order, their due times apart (kNever when stopped)
    // so that finding the next one reads one small array. A deque: a tick
    // may create a timer while its own slot's function runs.
    std::deque<TimerSlot> timers_;
    std::vector<std::int64_t> timerDue_;
    std::vector<std::uint64_t> timerArmed_;
    std::vector<Posted> posted_;         // a heap: the earliest, then the first posted, on top
    std::vector<std::uint64_t> firing_;  // nested handlers, innermost last
    bool ending_ = false;

    std::thread program_;
    std::mutex turn_;
    std::condition_variable turnChanged_;
    bool programTurn_ = false;
    bool stopping_ = false;
    bool finished_ = false;
    std::string failure_;
    std::function<bool()> until_;
    std::int64_t limit_ = std::numeric_limits<std::int64_t>::max();
};

// Unwinds the program's thread at stopProgram.
struct SimStopped {};

}  // namespace flimm
