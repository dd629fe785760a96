// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"

namespace flimm {

void MainForm::FormKeyDown(int key) {
    if (key == kKeyP)
        pauseKey();
    else if (key == kKeyEscape)
        escapeKey();
}

void MainForm::pauseKey() {
    TimerPause.setEnabled(true);
    const int penalty = Punktestand <= 10000 ? Punktestand : 10000;
    const bool goOn = desktop_.confirm("Sie haben die Pausetaste [P] gedrückt. Sie bekommen " +
                                       std::to_string(penalty) + " Punkte abgezogen. Weiter spielen?");
    // The session ended behind the box and took the game along.
    if (loop_.ending()) return;
    // The score as it stands at the answer: the game ran on behind the box.
    Punktestand = Punktestand > 10000 ? Punktestand - 10000 : 0;
    setCaption(scene.PunktestandLabel, std::to_string(Punktestand));
    CheckPosPunktestand();
    if (goOn)
        TimerPause.setEnabled(false);
    else
        recordAndEnd();
}

void MainForm::escapeKey() { recordAndEnd(); }

void MainForm::recordAndEnd() { NeuesSpielDlg_->recordAndEnd(); }

}  // namespace flimm
