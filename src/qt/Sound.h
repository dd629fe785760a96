// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace flimm {

// Event sounds through libcanberra. A worker thread owns the context, so the
// caller never waits for a device (the first play without one takes ~10 ms).
// Once the system shows it has no way to play, sound stays off for the run.
class Sound {
public:
    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // By the Windows alias name (SYSTEMEXIT, MAILBEEP, ...); unknown names are ignored.
    void play(std::string_view alias);

    // False once a play has shown there is no device or driver.
    bool available() const { return available_.load(std::memory_order_relaxed); }
    // Blocks until every queued play has been tried; for tests and shutdown.
    void drain();

private:
    void work();

    std::atomic<bool> available_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<const char*> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace flimm
