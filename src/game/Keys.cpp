// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"

namespace flimm {

void MainForm::FormKeyDown(int key) {
    // Once the run is ending, no key records or asks anything again.
    if (runEnding()) return;
    if (key == kKeyP)
        pauseKey();
    else if (key == kKeyEscape)
        endRun();
}

void MainForm::pauseKey() {
    TimerPause.setEnabled(true);
    const int penalty = Punktestand <= 10000 ? Punktestand : 10000;
    const bool goOn = desktop_.confirm("Sie haben die Pausetaste [P] gedrückt. Sie bekommen " +
                                       std::to_string(penalty) + " Punkte abgezogen. Weiter spielen?");
    // The session ended behind the box and took the game along.
    if (runEnding()) return;
    // The score as it stands at the answer: the game ran on behind the box.
    Punktestand = Punktestand > 10000 ? Punktestand - 10000 : 0;
    setCaption(scene.PunktestandLabel, std::to_string(Punktestand));
    CheckPosPunktestand();
    if (goOn)
        TimerPause.setEnabled(false);
    else
        endRun();
}

void MainForm::endRun() { NeuesSpielDlg_->endRun(gameRunning); }

bool MainForm::runEnding() const { return NeuesSpielDlg_->runEnding(); }

}  // namespace flimm
