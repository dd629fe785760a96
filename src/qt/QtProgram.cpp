#include "qt/QtProgram.h"

namespace flimm {

namespace {

std::unique_ptr<QtDesktop> desktopFor(const QtProgram::Setup& setup, QtEventLoop& loop) {
    return setup.makeDesktop ? setup.makeDesktop(loop) : std::make_unique<QtDesktop>(loop);
}

}  // namespace

QtProgram::QtProgram(const Setup& setup)
    : desktop_(desktopFor(setup, loop)),
      desktop(*desktop_),
      art(setup.artDirectory),
      program(loop, desktop, pictures, setup.directory, setup.webAddress),
      table(program, art, loop, desktop) {
    desktop.setMainWindow(&table);
    auto onHidden = [this] { table.exposed(); };
    dialog = setup.makeDialogWindow ? setup.makeDialogWindow(program.NeuesSpielDlg, art, loop, onHidden)
                                    : std::make_unique<DialogWindow>(program.NeuesSpielDlg, art, loop, onHidden);
    program.NeuesSpielDlg.setView(*dialog);
    program.onChanged = [this] { table.sceneChanged(); };
}

int QtProgram::run() {
    table.showOnScreen();
    program.start();
    return loop.run();
}

}  // namespace flimm
