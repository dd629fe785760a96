// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <thread>

namespace flimm {

// Qt ends the process with exit(1) when the X server goes away, from inside
// whatever the program was waiting in. While this lives, onLoss runs in that
// exit, on the thread that made it, with the program's objects still in
// place; an exit from another thread is left alone.
class DisplayLoss {
public:
    explicit DisplayLoss(std::function<void()> onLoss);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

private:
    static void atExit();

    std::function<void()> onLoss_;
    std::thread::id thread_ = std::this_thread::get_id();
    DisplayLoss* outer_;
};

}  // namespace flimm
