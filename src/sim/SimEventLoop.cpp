#include "sim/SimEventLoop.h"

#include <algorithm>

namespace flimm {

class SimTimerBackend : public TimerBackend {
public:
    SimTimerBackend(SimEventLoop& loop, std::uint64_t id) : loop_(loop), id_(id) {}
    ~SimTimerBackend() override { loop_.items_.erase(id_); }

    void start(int intervalMs) override {
        auto& item = loop_.items_.at(id_);
        item.interval = intervalMs;
        item.due = loop_.now_ + intervalMs;
        item.active = true;
    }
    void stop() override { loop_.items_.at(id_).active = false; }

private:
    SimEventLoop& loop_;
    std::uint64_t id_;
};

std::unique_ptr<TimerBackend> SimEventLoop::createTimer(std::function<void()> onTick) {
    auto id = nextId_++;
    items_[id] = Item{0, false, 0, std::move(onTick)};
    return std::make_unique<SimTimerBackend>(*this, id);
}

std::uint64_t SimEventLoop::post(std::int64_t delayMs, std::function<void()> fn) {
    auto id = nextId_++;
    items_[id] = Item{now_ + delayMs, true, 0, std::move(fn)};
    return id;
}

std::int64_t SimEventLoop::nextDue() const {
    auto best = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, item] : items_)
        if (item.active && item.due < best) best = item.due;
    return best;
}

bool SimEventLoop::fireNext(std::int64_t until) {
    // The test gets control as soon as its condition holds, before the clock moves on.
    if (onProgramThread() && until_ && until_()) handToTest();
    auto due = nextDue();
    // On the program's thread the test's limit is a wall: hand over there.
    while (onProgramThread() && due > limit_ && limit_ <= until) {
        now_ = std::max(now_, limit_);
        handToTest();
        due = nextDue();
    }
    if (due > until) return false;
    for (auto& [id, item] : items_) {
        if (!item.active || item.due != due) continue;
        if (due > now_) now_ = due;
        auto fn = item.fn;  // the item may go away while fn runs
        const bool timer = item.interval > 0;
        if (timer)
            item.due = now_ + item.interval;  // late ticks do not pile up
        firing_.push_back(id);
        struct Pop {
            std::vector<std::uint64_t>& stack;
            ~Pop() { stack.pop_back(); }
        } pop{firing_};
        if (timer) {
            fn();  // a timer's tick dispatches its handler itself
        } else {
            items_.erase(id);
            dispatch(fn);
        }
        return true;
    }
    return false;
}

void SimEventLoop::processPending() {
    // Only what is due now; a handler that re-arms for now + interval waits.
    auto start = now_;
    while (fireNext(start)) {
    }
}

void SimEventLoop::waitForEvent() {
    if (!fireNext(std::numeric_limits<std::int64_t>::max()))
        throw SimStuck{"waiting for an event, but nothing can ever fire"};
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
