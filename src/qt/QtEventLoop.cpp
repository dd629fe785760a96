// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtEventLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace flimm {

// Qt keeps a periodic timer on its own schedule (a late tick fires once, then
// the period runs on), but never delivers it into its own running slot. The
// game needs that delivery: a tick during a nested wait re-enters the handler.
// So when a handler starts to wait, its timer is restarted for the rest of
// its period, which gives Qt a fresh timer it will deliver during the wait.
class QtTimerBackend : public TimerBackend {
public:
    using Clock = std::chrono::steady_clock;

    QtTimerBackend(QtEventLoop& loop, std::function<void()> onTick)
        : loop_(loop), onTick_(std::make_shared<std::function<void()>>(std::move(onTick))), timer_(new QTimer) {
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire(); });
    }

    ~QtTimerBackend() override {
        *alive_ = false;
        std::erase(loop_.ticking_, this);
        timer_->stop();
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        // Its own timeout may still be on the stack; Qt's loop deletes it later.
        if (firing_ > 0)
            timer_->deleteLater();
        else
            delete timer_;
    }

    void start(int intervalMs) override {
        interval_ = intervalMs;
        nextDue_ = Clock::now() + std::chrono::milliseconds(intervalMs);
        ++generation_;
        timer_->start(intervalMs);
    }

    void stop() override {
        ++generation_;
        timer_->stop();
    }

    // The handler waits: make sure Qt can deliver the next tick into the wait.
    void handlerWaits() {
        if (generation_ != blockedGeneration_ || !timer_->isActive()) return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextDue_ - Clock::now()).count();
        ++generation_;
        timer_->start(static_cast<int>(std::clamp<long long>(left, 0, interval_)));
    }

private:
    void fire() {
        if (timer_->interval() != interval_) {
            // The first tick after a restart for the rest of a period.
            ++generation_;
            timer_->start(interval_);
        }
        nextDue_ = Clock::now() + std::chrono::milliseconds(interval_);
        const auto outerBlocked = std::exchange(blockedGeneration_, generation_);
        auto alive = alive_;
        auto onTick = onTick_;  // the handler may destroy this backend
        ++firing_;
        loop_.ticking_.push_back(this);
        (*onTick)();
        if (!*alive) return;
        --firing_;
        loop_.ticking_.erase(std::find(loop_.ticking_.rbegin(), loop_.ticking_.rend(), this).base() - 1);
        blockedGeneration_ = outerBlocked;
    }

    QtEventLoop& loop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<std::function<void()>> onTick_;
    QTimer* timer_;
    int interval_ = 0;
    Clock::time_point nextDue_{};
    // Counts starts and stops: Qt reuses timer ids, so they cannot tell
    // whether the running QTimer is the one whose slot is still on the stack.
    unsigned generation_ = 0;
    unsigned blockedGeneration_ = ~0u;
    int firing_ = 0;
};

QtEventLoop::~QtEventLoop() { QObject::disconnect(aboutToBlock_); }

std::unique_ptr<TimerBackend> QtEventLoop::createTimer(std::function<void()> onTick) {
    watchForWaits();
    return std::make_unique<QtTimerBackend>(*this, std::move(onTick));
}

void QtEventLoop::watchForWaits() {
    if (aboutToBlock_) return;
    // Every nested wait passes here: ours, a modal box, a dialog's exec.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        aboutToBlock_ =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { handlersStartWaiting(); });
}

void QtEventLoop::handlersStartWaiting() {
    for (QtTimerBackend* timer : ticking_) timer->handlerWaits();
}

void QtEventLoop::processPending() {
    watchForWaits();
    handlersStartWaiting();  // a pass emits no aboutToBlock
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::waitForEvent() {
    watchForWaits();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtEventLoop::post(std::function<void()> handler) {
    QMetaObject::invokeMethod(
        qApp, [this, handler = std::move(handler)] { dispatch(handler); }, Qt::QueuedConnection);
}

void QtEventLoop::endProgram() {
    ending_ = true;
    // Not quit(): that first asks every window to close, so a window that
    // refuses (or a dialog whose close runs game logic) would keep us going.
    if (!displayGone_) QCoreApplication::exit(0);
}

int QtEventLoop::run() {
    if (ending_) return 0;
    watchForWaits();
    return QApplication::exec();
}

}  // namespace flimm
