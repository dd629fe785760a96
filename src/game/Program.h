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

    // The desktop ends the program (logout, a closed terminal, the window
    // manager closing the table): as the player's own way out would at this
    // moment. An end already on its way goes on, its box closed.
    void endSession();
    // The session manager asks for the player's data to be saved.
    void commitData();

    // The X server is gone, and the process ends inside whatever waits now:
    // no handler below returns. What the end will do, for stderr, and then
    // the end itself, finished with no box and no view.
    std::string wayOutWithoutDisplay() const;
    void endWithoutDisplay();

    bool runEnding() const { return NeuesSpielDlg.runEnding(); }

    // Called after every handler, once the scene has settled: redraw what changed.
    std::function<void()> onChanged;

    flimm::MainForm MainForm;
    flimm::NeuesSpielDlg NeuesSpielDlg;

private:
    EventLoop& loop_;
    Desktop& desktop_;
    std::vector<std::string> buildFailures_;
    std::optional<DirectoryLock> lock_;
};

}  // namespace flimm
