// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog/NeuesSpielDlg.h"
#include "game/MainForm.h"
#include "platform/Files.h"

namespace flimm {

// The program's two windows, created as the program starts: the main
// window first (its creation sets the paths), the dialog second (its
// creation reads the best score). Nothing runs until start. One program
// at a time keeps its files in a directory.
struct Program {
    Program(EventLoop& loop, Desktop& desktop, Pictures& pictures, const std::string& currentDirectory,
            const std::string& webAddress);

    // Once both windows have their views: the timers start, the main window
    // is shown, and what failed while the program was built is shown then.
    void start();

    // Another game holds the directory: this one says so and ends without
    // reading or writing either file.
    bool anotherGameRuns() const { return lock_->state() == DirectoryLock::State::heldByAnother; }

    // The desktop ends the program (logout, a closed terminal): as the
    // player's own keys would at this moment, and only once.
    void endSession();

    // Called after every handler, once the scene has settled: redraw what changed.
    std::function<void()> onChanged;

    flimm::MainForm MainForm;
    flimm::NeuesSpielDlg NeuesSpielDlg;

private:
    EventLoop& loop_;
    Desktop& desktop_;
    std::vector<std::string> buildFailures_;
    std::optional<DirectoryLock> lock_;
    bool sessionEnding_ = false;
};

}  // namespace flimm
