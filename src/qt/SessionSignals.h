// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace flimm {

// SIGTERM, SIGHUP and SIGINT (logout, a closed terminal, Ctrl+C) arrive as
// events of the loop: the signal handler only writes a byte into a pipe,
// and onSignal runs when the loop reads it. The newest watcher hears them;
// the actions before it come back with its end.
class SessionSignals : public QObject {
public:
    explicit SessionSignals(std::function<void()> onSignal);
    ~SessionSignals() override;
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

private:
    static void caught(int signal);
    void drain();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    std::array<struct sigaction, kSignals.size()> previous_{};
    int outerWriteEnd_;
};

}  // namespace flimm
