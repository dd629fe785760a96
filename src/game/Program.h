#pragma once

#include <functional>
#include <string>

#include "dialog/NeuesSpielDlg.h"
#include "game/MainForm.h"

namespace flimm {

// The program's two windows, created as the program starts: the main
// window first (its creation sets the paths), the dialog second (its
// creation reads the best score). Showing the main window then runs FormShow.
struct Program {
    Program(EventLoop& loop, Desktop& desktop, Pictures& pictures, const std::string& currentDirectory,
            const std::string& webAddress);

    // Called after every handler, once the scene has settled: redraw what changed.
    std::function<void()> onChanged;

    flimm::MainForm MainForm;
    flimm::NeuesSpielDlg NeuesSpielDlg;
};

}  // namespace flimm
