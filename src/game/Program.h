#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialog/NeuesSpielDlg.h"
#include "game/MainForm.h"

namespace flimm {

// The program's two windows, created as the program starts: the main
// window first (its creation sets the paths), the dialog second (its
// creation reads the best score). Nothing runs until start.
struct Program {
    Program(EventLoop& loop, Desktop& desktop, Pictures& pictures, const std::string& currentDirectory,
            const std::string& webAddress);

    // Once both windows have their views: the timers start, the main window
    // is shown, and what failed while the program was built is shown then.
    void start();

    // Called after every handler, once the scene has settled: redraw what changed.
    std::function<void()> onChanged;

    flimm::MainForm MainForm;
    flimm::NeuesSpielDlg NeuesSpielDlg;

private:
    EventLoop& loop_;
    Desktop& desktop_;
    std::vector<std::string> buildFailures_;
};

}  // namespace flimm
