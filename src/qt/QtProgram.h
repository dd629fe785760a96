// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/Program.h"
#include "qt/Art.h"
#include "qt/ArtPictures.h"
#include "qt/DialogWindow.h"
#include "qt/DisplayLoss.h"
#include "qt/QtDesktop.h"
#include "qt/QtEventLoop.h"
#include "qt/SessionSignals.h"
#include "qt/TableView.h"

namespace flimm {

// The whole program on Qt, put together as it starts: the loop, the desktop,
// the art, the game's two windows and their views. The game, its help
// writer and the Qt tests all build it here, so start-up is made once.
class QtProgram {
public:
    struct Setup {
        std::string directory;  // where the two files are kept
        std::string webAddress;
        std::string artDirectory = Art::defaultDirectory();
        // A test may put in a desktop or a dialog window of its own.
        std::function<std::unique_ptr<QtDesktop>(QtEventLoop&)> makeDesktop = nullptr;
        std::function<std::unique_ptr<DialogWindow>(NeuesSpielDlg&, Art&, QtEventLoop&, std::function<void()>)>
            makeDialogWindow = nullptr;
    };

    explicit QtProgram(const Setup& setup);
    QtProgram(const QtProgram&) = delete;
    QtProgram& operator=(const QtProgram&) = delete;

    // Full screen; the first showing serves and with it opens the dialog.
    // Returns the exit status once the program has ended: 1 when another
    // game holds the directory.
    int run();

    // From here on the desktop may end the program at any moment, and it
    // ends as the player's own way out would: a signal (logout, a closed
    // terminal, Ctrl+C), the session manager asking to save, the X server
    // gone (Qt then ends the process; see saveWithoutDisplay).
    void watchSession();
    // The X server is gone: the game ends its session without a box or a
    // view, and says so on stderr.
    void saveWithoutDisplay();

    QtEventLoop loop;

private:
    std::unique_ptr<QtDesktop> desktop_;

public:
    QtDesktop& desktop;
    Art art;
    ArtPictures pictures{art};
    Program program;
    TableView table;
    std::unique_ptr<DialogWindow> dialog;

private:
    std::unique_ptr<SessionSignals> signals_;
    std::unique_ptr<DisplayLoss> displayLoss_;
    std::unique_ptr<DialogView> unseen_;
};

}  // namespace flimm
