// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimEventLoop.h"

#include <algorithm>

namespace flimm {

class SimTimerBackend : public TimerBackend {
public:
    SimTimerBackend(SimEventLoop& loop, std::size_t slot) : loop_(loop), slot_(slot) {}
    // The slot stays, stopped: its function may be the one running now.
    ~SimTimerBackend() override { stop(); }

    void start(int intervalMs) override {
        loop_.timers_[slot_].interval = intervalMs;
        loop_.timerDue_[slot_] = loop_.now_ + intervalMs;
        loop_.timerArmed_[slot_] = loop_.armings_++;
    }
    void stop() override { loop_.timerDue_[slot_] = SimEventLoop::kNever; }

private:
    SimEventLoop& loop_;
    std::size_t slot_;
};

namespace {

// Orders the heap of posted items: the earliest, then the first posted, on top.
template <typename P>
bool later(const P& a, const P& b) {
    return a.due != b.due ? a.due > b.due : a.armed > b.armed;
}

}  // namespace

std::unique_ptr<TimerBackend> SimEventLoop::createTimer(std::function<void()> onTick) {
    timers_.push_back({nextId_++, 0, std::move(onTick)});
    timerDue_.push_back(kNever);
    timerArmed_.push_back(0);
    return std::make_unique<SimTimerBackend>(*this, timers_.size() - 1);
}

std::uint64_t SimEventLoop::post(std::int64_t delayMs, std::function<void()> fn) {
    auto id = nextId_++;
    posted_.push_back({now_ + delayMs, id, armings_++, std::move(fn)});
    std::push_heap(posted_.begin(), posted_.end(), later<Posted>);
    return id;
}

std::int64_t SimEventLoop::earliest(std::size_t& timer, std::uint64_t& armed) const {
    auto best = kNever;
    armed = 0;
    timer = timerDue_.size();
    // Of those due at once, the one (re)started first.
    for (std::size_t i = 0; i < timerDue_.size(); ++i)
        if (timerDue_[i] < best || (timerDue_[i] == best && best != kNever && timerArmed_[i] < armed)) {
            best = timerDue_[i];
            armed = timerArmed_[i];
            timer = i;
        }
    if (!posted_.empty()) {
        const auto& first = posted_.front();
        if (first.due < best || (first.due == best && first.armed < armed)) {
            best = first.due;
            armed = first.armed;
            timer = timerDue_.size();
        }
    }
    return best;
}

std::int64_t SimEventLoop::nextDue() const {
    std::size_t timer;
    std::uint64_t armed;
    return earliest(timer, armed);
}

bool SimEventLoop::fireNext(std::int64_t until, std::uint64_t armedBefore, std::uint64_t* passBegins) {
    // The test gets control as soon as its condition holds, before the clock moves on.
    if (onProgramThread() && until_ && until_()) handToTest();
    std::size_t timer;
    std::uint64_t armed;
    auto due = earliest(timer, armed);
    // On the program's thread the test's limit is a wall: hand over before the clock passes it.
    while (onProgramThread() && due > limit_ && due <= until) {
        now_ = std::max(now_, limit_);
        handToTest();
        due = earliest(timer, armed);
    }
    if (due == kNever || due > until || armed >= armedBefore) return false;  // kNever: nothing can ever fire
    if (due > now_) now_ = due;
    if (passBegins) *passBegins = armings_;

    firing_.push_back(0);
    struct Pop {
        std::vector<std::uint64_t>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{firing_};
    if (timer < timers_.size()) {
        auto& slot = timers_[timer];
        firing_.back() = slot.id;
        timerDue_[timer] = now_ + slot.interval;  // late ticks do not pile up
        slot.onTick();                            // a timer's tick dispatches its handler itself
    } else {
        std::pop_heap(posted_.begin(), posted_.end(), later<Posted>);
        Posted item = std::move(posted_.back());
        posted_.pop_back();
        firing_.back() = item.id;
        dispatch(item.fn);
    }
    return true;
}

// Both are one pass of Qt's loop: what was due when it began fires, each item
// once, before the caller looks again, so a handler that waits sees the rest of
// the pass inside its wait. What a pass arms or posts waits for the next.
void SimEventLoop::processPending() {
    const auto armedBefore = armings_;
    while (fireNext(now_, armedBefore)) {
    }
}

void SimEventLoop::waitForEvent() {
    // The pass begins when the wait ends: what arrived meanwhile belongs to it.
    std::uint64_t armedBefore = 0;
    if (!fireNext(std::numeric_limits<std::int64_t>::max(), kNoItem, &armedBefore))
        throw SimStuck{"waiting for an event, but nothing can ever fire"};
    while (fireNext(now_, armedBefore)) {
    }
}

void SimEventLoop::advance(std::int64_t ms) {
    if (program_.joinable()) {
        runUntil([] { return false; }, ms);
        return;
    }
    auto end = now_ + ms;
    while (fireNext(end)) {
    }
    now_ = end;
}

bool SimEventLoop::runUntil(const std::function<bool()>& pred, std::int64_t limitMs) {
    if (program_.joinable()) {
        if (pred()) return true;
        if (finished_) return false;
        until_ = pred;
        limit_ = now_ + limitMs;
        handToProgram();
        until_ = nullptr;
        if (!finished_ && now_ < limit_ && !pred()) now_ = limit_;
        limit_ = std::numeric_limits<std::int64_t>::max();
        return pred();
    }
    auto end = now_ + limitMs;
    while (!pred()) {
        if (!fireNext(end)) {
            now_ = end;
            return pred();
        }
    }
    return true;
}

void SimEventLoop::startProgram(std::function<void()> body) {
    program_ = std::thread([this, body = std::move(body)] {
        {
            std::unique_lock lock(turn_);
            turnChanged_.wait(lock, [this] { return programTurn_; });
        }
        try {
            if (!stopping_) {
                body();
                while (!ending_) waitForEvent();
            }
        } catch (const SimStopped&) {
        } catch (const SimStuck& stuck) {
            failure_ = stuck.what;
        }
        std::lock_guard lock(turn_);
        finished_ = true;
        programTurn_ = false;
        turnChanged_.notify_all();
    });
}

void SimEventLoop::stopProgram() {
    if (!program_.joinable()) return;
    if (!finished_) {
        stopping_ = true;
        handToProgram();
    }
    program_.join();
}

void SimEventLoop::handToProgram() {
    std::unique_lock lock(turn_);
    programTurn_ = true;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return !programTurn_; });
}

void SimEventLoop::handToTest() {
    {
        std::unique_lock lock(turn_);
        programTurn_ = false;
        turnChanged_.notify_all();
        turnChanged_.wait(lock, [this] { return programTurn_; });
    }
    if (stopping_) throw SimStopped{};
}

void SimEventLoop::run(std::int64_t limitMs) {
    auto end = now_ + limitMs;
    while (!ending_ && fireNext(end)) {
    }
}

}  // namespace flimm
