// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtProgram.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <cstdio>
#include <exception>

namespace flimm {

namespace {

// Shows nothing: what the dialog would show has no display to go to.
class NoView : public DialogView {
public:
    void execModal() override {}
    void bringToFront() override {}
    void close() override {}
    void refresh() override {}
    void selectRow(int) override {}
    void focusName() override {}
};

std::unique_ptr<QtDesktop> desktopFor(const QtProgram::Setup& setup, QtEventLoop& loop) {
    return setup.makeDesktop ? setup.makeDesktop(loop) : std::make_unique<QtDesktop>(loop);
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here: loop before
// desktop_, art before pictures, both before program, and program before table. Moving a
// declaration in the header could hand a constructor a reference to something not yet built.
QtProgram::QtProgram(const Setup& setup)
    : desktop_(desktopFor(setup, loop)),
      desktop(*desktop_),
      art(setup.artDirectory),
      program(loop, desktop, pictures, setup.directory, setup.webAddress),
      table(program, art, loop, desktop) {
    desktop.setMainWindow(&table);
    // The captured this stays valid because the class can be neither copied nor moved.
    auto onHidden = [this] { table.exposed(); };
    dialog = setup.makeDialogWindow ? setup.makeDialogWindow(program.NeuesSpielDlg, art, loop, onHidden)
                                    : std::make_unique<DialogWindow>(program.NeuesSpielDlg, art, loop, onHidden);
    program.NeuesSpielDlg.setView(*dialog);
    program.onChanged = [this] { table.sceneChanged(); };
}

int QtProgram::run() {
    // When another game runs, no window appears and no session watchers are set up, yet start()
    // and the loop still run; the loop's status then gives way to 1.
    if (!program.anotherGameRuns()) {
        watchSession();
        table.showOnScreen();
    }
    program.start();
    const int status = loop.run();
    return program.anotherGameRuns() ? 1 : status;
}

void QtProgram::watchSession() {
    signals_ = std::make_unique<SessionSignals>([this] { loop.dispatch([this] { program.endSession(); }); });
    displayLoss_ = std::make_unique<DisplayLoss>([this] { saveWithoutDisplay(); });
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &table,
                     [this](QSessionManager&) { loop.dispatch([this] { program.commitData(); }); });
#endif
}

void QtProgram::saveWithoutDisplay() {
    std::fprintf(stderr, "Flimmsrund: %s\n", program.wayOutWithoutDisplay().c_str());
    loop.displayLost();
    // A member, so the view outlives this call. It goes in before endWithoutDisplay(), so what the
    // ending asks of the view does nothing.
    unseen_ = std::make_unique<NoView>();
    program.NeuesSpielDlg.setView(*unseen_);
    // A std::exception from the ending is printed and stops here, so it does not pass up through
    // the DisplayLoss callback.
    try {
        program.endWithoutDisplay();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Flimmsrund: %s\n", failure.what());
    }
}

}  // namespace flimm
