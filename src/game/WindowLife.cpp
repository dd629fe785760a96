#include <utility>

#include "dialog/NeuesSpielDlg.h"
#include "game/MainForm.h"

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
        s.Label1.Top = 4;
        s.Label2.Top = 4;
        s.AnzahlKugelnLabel.Top = 40;
        s.Tunnelfahrt.Top = 33;
        s.PunktestandLabel.Top = 40;
        s.ImageWindow1.Top = 68;
        s.ImageTextLinks.Top = 167;
        s.ImageTextRechts.Top = 167;
        s.UhrzeitLabel.Top = 202;
        s.LulatschSchuss.Top = 236;
        s.Lulatsch.Top = 236;
        s.WarnungRutschgefahr.Top = 233;
        s.WinkelRechtsOben.Top = 229;
        s.punkte10000.Top = 232;
        s.Rollbahn.Top = 232;
        s.Spiegel.Top = 255;
        s.Kreis1Aktiviert.Top = 305;
        s.Kreisbumper1.Top = 305;
        s.Kreis2Aktiviert.Top = 341;
        s.Kreisbumper2.Top = 341;
        s.Ballon.Top = 396;
        s.Kreis3Aktiviert.Top = 436;
        s.Kreisbumper3.Top = 436;
        s.WinkellinksuntenSchuss.Top = 621;
        s.Winkellinksunten.Top = 621;
        s.WinkelRechtsuntenSchuss.Top = 621;
        s.WinkelRechtsunten.Top = 621;
        s.balken.Top = screen.height < s.Image1.Height ? screen.height - s.balken.Height : 650;
    } else {
        s.balken.Top = 650;
    }
}

void MainForm::UhrzeittimerTimer() { setCaption(scene.UhrzeitLabel, desktop_.longTimeText()); }

void MainForm::mousePress(Point p, bool leftButton) {
    Element* target = scene.elementAt(p);
    if (leftButton) pressed_ = target;
    if (target && target->pushable) Image1MouseDown(leftButton);
}

void MainForm::mouseRelease(bool leftButton) {
    // The element that took the press keeps the mouse until the release,
    // wherever the pointer is by then. Only the left button acts.
    if (!leftButton) return;
    Element* target = std::exchange(pressed_, nullptr);
    if (target && target->pushable) Image1MouseUp(leftButton);
}

}  // namespace flimm
