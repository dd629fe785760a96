// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Program.h"

#include <utility>

namespace flimm {

Program::Program(EventLoop& loop, Desktop& desktop, Pictures& pictures, const std::string& currentDirectory,
                 const std::string& webAddress)
    : MainForm(loop, desktop, pictures),
      NeuesSpielDlg(MainForm, desktop, loop, webAddress),
      loop_(loop),
      desktop_(desktop) {
    // A box runs the loop, and no handler may run against a half-built program.
    loop.setFailureReporter([this](const std::string& text) { buildFailures_.push_back(text); });
    loop.setAfterHandler([this] {
        MainForm.scene.settle();
        if (onChanged) onChanged();
    });
    MainForm.setDialog(NeuesSpielDlg);
    loop.dispatch([&] { MainForm.FormCreate(currentDirectory); });
    // Two games in one directory would each write back the list they read,
    // and the one that saves last would drop the other's games.
    lock_.emplace(MainForm.StartVerzeichnis + ".flimmsrund.lock");
    if (!anotherGameRuns()) loop.dispatch([this] { NeuesSpielDlg.FormCreate(); });
}

void Program::start() {
    loop_.setFailureReporter([this](const std::string& text) { desktop_.error(text); });
    if (anotherGameRuns()) {
        loop_.post([this] {
            desktop_.message("Flimmsrund läuft schon in diesem Verzeichnis.");
            loop_.endProgram();
        });
        return;
    }
    MainForm.startTimers();
    loop_.post([this] { MainForm.FormShow(); });
    // Inside the first serve's wait, before the dialog opens.
    for (auto& text : std::exchange(buildFailures_, {})) loop_.post([this, text] { desktop_.error(text); });
}

void Program::endSession() {
    if (loop_.ending()) return;
    // A box waits: the second copy's, or one of an end on its way, which
    // then goes on and does every step once.
    if (anotherGameRuns() || runEnding())
        loop_.endProgram();
    else if (NeuesSpielDlg.Visible())
        NeuesSpielDlg.CancelBtnClick();
    else
        MainForm.endRun();
}

void Program::commitData() {
    if (!anotherGameRuns() && !runEnding()) NeuesSpielDlg.saveList();
}

std::string Program::wayOutWithoutDisplay() const {
    std::string line = "Die Verbindung zum X-Server ist abgebrochen; ";
    if (anotherGameRuns() || NeuesSpielDlg.endFinished()) return line + "das Programm endet.";
    if (runEnding()) return line + "das begonnene Ende wird abgeschlossen.";
    if (NeuesSpielDlg.Visible()) return line + "das Programm endet wie mit Abbrechen.";
    if (MainForm.gameRunning) return line + "das Spiel endet wie mit Esc.";
    return line + "das Programm endet wie mit Esc.";
}

void Program::endWithoutDisplay() {
    if (runEnding())
        NeuesSpielDlg.finishEnd();
    else
        endSession();
}

}  // namespace flimm
