// SPDX-License-Identifier: GPL-3.0-or-later
#include <utility>

#include "game/MainForm.h"
#include "game/Places.h"

namespace flimm {

void MainForm::FormCreate(const std::string& currentDirectory) {
    AnzahlKugeln = 0;
    ScheibeBreite = scene.ImageOriginal.Width;
    ScheibeHoehe = scene.ImageOriginal.Height;
    Arbeitsbild = Image(ScheibeBreite, ScheibeHoehe);
    ScheibenWinkel = 0;
    StartVerzeichnis = currentDirectory;
    if (StartVerzeichnis.empty() || StartVerzeichnis.back() != '/') StartVerzeichnis += '/';
    IniDateiName = StartVerzeichnis + "flimmsen.ini";
}

void MainForm::FormShow() {
    if (!ErsterStart) return;
    setzeScheibenMarken();
    scene.Kugel.Visible = false;
    TimerKugelAb.setEnabled(false);
    // Returns only once the first dialog has started a game (or the program ends).
    KugelAufStartPos();
    ErsterStart = false;
}

void MainForm::FormPaint() {
    if (NeuesSpielDlg_->Visible())
        desktop_.clipCursor(std::nullopt);
    else
        desktop_.clipCursor(desktop_.mainWindowBounds());
}

void MainForm::releaseCursorClip() { desktop_.clipCursor(std::nullopt); }

// Two calls per pass: the count ends at -1 or -2 from 0 or more.
void MainForm::hideCursor() {
    int count = desktop_.showCursor(false);
    while (count >= 0) {
        desktop_.showCursor(false);
        count = desktop_.showCursor(false);
    }
}

void MainForm::showCursor() {
    int count = desktop_.showCursor(true);
    while (count < 0) {
        desktop_.showCursor(true);
        count = desktop_.showCursor(true);
    }
}

void MainForm::ApplicationActivate() {
    if (!NeuesSpielDlg_->Visible()) hideCursor();
}

void MainForm::AppDeactivate() {
    showCursor();
    // While a game runs the table stays above the program switched to.
    if (!NeuesSpielDlg_->Visible()) desktop_.raiseMainWindow();
}

void MainForm::Timer1Timer() {
    auto screen = desktop_.screenSize();
    auto& s = scene;
    if (screen.width >= screen.height) {
        s.Image1.Top = 0;
        s.Image1.Height = 760;
        // Back to their places in the form.
        // clang-format off
        for (Element* e : {&s.Label1, &s.Label2, &s.AnzahlKugelnLabel, &s.Tunnelfahrt, &s.PunktestandLabel,
                           static_cast<Element*>(&s.ImageWindow1), &s.ImageTextRechts, &s.UhrzeitLabel,
                           &s.LulatschSchuss, &s.Lulatsch, &s.WarnungRutschgefahr, &s.WinkelRechtsOben,
                           &s.punkte10000, &s.Rollbahn, static_cast<Element*>(&s.Spiegel), &s.Kreis1Aktiviert,
                           &s.Kreisbumper1, &s.Kreis2Aktiviert, &s.Kreisbumper2, &s.Ballon, &s.Kreis3Aktiviert,
                           &s.Kreisbumper3, &s.WinkellinksuntenSchuss, &s.Winkellinksunten,
                           &s.WinkelRechtsuntenSchuss, &s.WinkelRechtsunten})
            // clang-format on
            e->Top = designed(*e).Top;
        s.ImageTextLinks.Top = 167;  // one pixel above the form, level with its twin
        s.balken.Top = screen.height < s.Image1.Height ? screen.height - s.balken.Height : kPaddleLine;
    } else {
        s.balken.Top = kPaddleLine;
    }
}

void MainForm::UhrzeittimerTimer() { setCaption(scene.UhrzeitLabel, desktop_.longTimeText()); }

void MainForm::mousePress(Point p, bool leftButton) {
    if (runEnding()) return;
    Element* target = scene.elementAt(p);
    if (leftButton) pressed_ = target;
    if (target && target->pushable) Image1MouseDown(leftButton);
}

void MainForm::mouseRelease(bool leftButton) {
    // The element that took the press keeps the mouse until the release,
    // wherever the pointer is by then. Only the left button acts.
    if (!leftButton || runEnding()) return;
    Element* target = std::exchange(pressed_, nullptr);
    if (target && target->pushable) Image1MouseUp(leftButton);
}

}  // namespace flimm
