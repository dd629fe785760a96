#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/Program.h"
#include "qt/Art.h"
#include "qt/ArtPictures.h"
#include "qt/DialogWindow.h"
#include "qt/QtDesktop.h"
#include "qt/QtEventLoop.h"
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
    // Returns the exit status once the program has ended.
    int run();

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
};

}  // namespace flimm
