// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"
#include "game/Places.h"

namespace flimm {

void MainForm::KugelAufStartPos() {
    // A run that is ending serves no ball: it ends once the waits running now are over.
    if (runEnding()) return;
    auto& s = scene;
    ++KugelZaehler;
    LetzteKugelLeft = LetzteKugelTop = -1;
    HaengerLoeserTimer.setEnabled(false);
    s.Kreisbumper2.Left = 450;
    s.Kugel.Visible = false;
    s.Kugel.Left = kBallStart.x;
    s.Kugel.Top = kBallStart.y;
    s.Spiegel.Left = kMirrorStartLeft;
    s.Ballon.Top = 340;
    s.Ballon.Left = 180;
    // The 3 s between balls; not at start-up nor when the dialog starts a game.
    if (!ErsterStart && !NeuesSpielAngefordert) {
        for (int i = 0; i < 6; ++i) {
            s.Kugel.Visible = false;
            MachPause1.Pause(500);
        }
    }
    s.balken.Left = 345;
    desktop_.setCursorPos({350, s.balken.Top});
    MachPause1.Pause(500);
    // Ended during the waits: no game starts, no dialog opens.
    if (runEnding()) return;
    // Read only after the waits: a game started meanwhile is served normally.
    if (NeuesSpielAngefordert) {
        AnzahlKugeln = 3;
        setCaption(s.AnzahlKugelnLabel, std::to_string(AnzahlKugeln) + " Kugeln");
        NeuesSpielAngefordert = false;
        gameRunning = true;
    }
    if (AnzahlKugeln != 0) {
        s.punkte10000.Visible = false;
        s.Kugel.Visible = true;
        s.Kugel.Left = kBallStart.x;
        s.Kugel.Top = kBallStart.y;
        s.Spiegel.Left = kMirrorStartLeft;
        TimerKugelAb.setEnabled(true);
        HaengerLoeserTimer.setEnabled(true);
    } else {
        EinNeuesSpiel();
    }
}

void MainForm::EinNeuesSpiel() {
    gameRunning = false;  // the dialog records it as it shows
    Balkentimer.setEnabled(false);
    showCursor();
    if (NeuesSpielDlg_->Visible())
        NeuesSpielDlg_->Show();
    else
        NeuesSpielDlg_->ShowModal();
}

namespace {

struct SpeedLevel {
    int interval;
    const char* caption;
};

// The level row for the balls left, or null where none applies.
const SpeedLevel* speedLevel(int anzahlKugeln, int kugelZaehler) {
    static constexpr SpeedLevel kThird{50, "Speed = 3 "}, kFirst{70, "Speed = Langsam (1) "}, kSecond{60, "Speed = 2 "},
        kFast{40, "Speed = Schnell (4)"};
    if (anzahlKugeln == 3) return kugelZaehler > 1 ? &kThird : kugelZaehler == 1 ? &kFirst : nullptr;
    if (anzahlKugeln == 2) return &kSecond;
    if (anzahlKugeln == 1) return &kThird;
    if (anzahlKugeln > 3) return &kFast;
    return nullptr;
}

// Shorter ticks in the lower part of the table.
int lowerInterval(int interval) {
    switch (interval) {
        case 70: return 40;
        case 60: return 40;
        case 50: return 30;
        case 40: return 20;
        default: return interval;
    }
}

}  // namespace

void MainForm::TimerKugelAbTimer() {
    auto& s = scene;
    auto& ball = s.Kugel;
    if (const SpeedLevel* level = speedLevel(AnzahlKugeln, KugelZaehler)) {
        TimerKugelAb.setInterval(level->interval);
        setCaption(s.Label2, level->caption);
    }
    const int interval = TimerKugelAb.Interval();
    const bool lit = ball.Left > 500;
    s.Kreis3Aktiviert.Visible = lit;
    s.Kreisbumper3.Visible = !lit;
    DrallLinks = 0;
    DrallRechts = 0;
    if (ball.Top >= 240) SperreLinkerEingang = SperreRechterEingang = false;

    if (ball.Top + ball.Height >= 700) {
        lostBall();  // put there by another handler: no step, no sound
    } else {
        if (ball.Top >= 380) TimerKugelAb.setInterval(lowerInterval(interval));
        ball.Visible = false;
        const auto& paddle = s.balken;
        const int bottom = ball.Top + ball.Height;
        const bool paddleZone = ball.Left >= paddle.Left && ball.Left <= paddle.Left + paddle.Width &&
                                bottom >= paddle.Top - 12 && bottom <= paddle.Top + paddle.Height / 4;
        ball.Top += paddleZone ? ball.Height + 2 : ball.Height / 2 + 6;
        if (ball.Top + ball.Height >= 699) {
            desktop_.playSound("SYSTEMEXIT");
            lostBall();
        }
    }
    s.punkte10000.Visible = false;
    ball.Visible = true;
}

void MainForm::lostBall() {
    scene.Kugel.Visible = false;
    TimerKugelAb.setEnabled(false);
    if (AnzahlKugeln >= 1) --AnzahlKugeln;
    setCaption(scene.AnzahlKugelnLabel,
               "Noch " + std::to_string(AnzahlKugeln) + (AnzahlKugeln == 1 ? " Kugel" : " Kugeln"));
    // Nested in the tick: waits 3.5 s, then the next ball or the dialog.
    KugelAufStartPos();
}

}  // namespace flimm
