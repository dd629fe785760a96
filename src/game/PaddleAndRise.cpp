// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"
#include "game/Places.h"

namespace flimm {

void MainForm::BalkentimerTimer() {
    auto& s = scene;
    auto& paddle = s.balken;
    const Point p = desktop_.cursorPos();
    const int leftStop = s.WinkellinksuntenSchuss.Left + s.WinkellinksuntenSchuss.Width;
    const int rightStop = s.WinkelRechtsuntenSchuss.Left - paddle.Width;
    if (p.x <= leftStop) desktop_.setCursorPos({leftStop - 2, paddle.Top});
    if (p.x >= rightStop) desktop_.setCursorPos({rightStop - 1, paddle.Top});
    paddle.Left = desktop_.cursorPos().x;

    const auto& ball = s.Kugel;
    const int centre = ball.Left + ball.Width / 2;
    // No lower limit: a ball already sunk past the paddle's top is caught too.
    const bool caught =
        ball.Top + ball.Height >= paddle.Top - 5 && centre >= paddle.Left && ball.Left <= paddle.Left + paddle.Width;
    if (!caught) return;
    if (resolverPush && !TimerKugelAuf.Enabled()) {
        // A new rise: the resolver's push goes with it, or it has had its rise.
        if (resolverPushRising)
            endStrongPush();
        else
            resolverPushRising = true;
    }
    TimerKugelAuf.setEnabled(true);
    const int middle = paddle.Left + paddle.Width / 2;
    if (paddle.Left < centre && centre < middle) DrallLinks = middle - centre;
    if (middle <= centre && centre <= paddle.Left + paddle.Width) DrallRechts = centre - middle;
    if (DrallLinks <= 6 && DrallRechts <= 6) {
        random.reseed(desktop_.utcMillisOfDay());
        (random.draw(2) == 0 ? DrallLinks : DrallRechts) = 10;
    }
    TimerKugelAb.setEnabled(false);
}

void MainForm::Image1MouseDown(bool leftButton) {
    if (!leftButton) return;
    auto& ball = scene.Kugel;
    auto& paddle = scene.balken;
    StarkerStoss = true;
    resolverPush = resolverPushRising = false;
    if (ball.Top + ball.Height >= paddle.Top) ball.Top = paddle.Top - 10;
    paddle.Top -= 18;
}

void MainForm::Image1MouseUp(bool leftButton) {
    if (!leftButton) return;
    endStrongPush();
    scene.balken.Top += 18;
}

void MainForm::TimerKugelAufTimer() {
    auto& s = scene;
    auto& ball = s.Kugel;
    if (ball.Left > 500) {
        s.Kreis3Aktiviert.Visible = false;
        s.Kreisbumper3.Visible = true;
    }
    const Color test = s.discColorAt(kDiscTestPoint.x, kDiscTestPoint.y);
    MarkeWeiss = test == kWhiteMarker;
    MarkeGruen = test == kGreenMarker;
    MarkeGelb = test == kYellowMarker;
    MarkeRot = test == kRedMarker;
    const int centre = ball.Left + ball.Width / 2;
    if ((MarkeWeiss || MarkeGruen || MarkeGelb || MarkeRot) && ball.Top <= 239 && centre >= 380 && centre <= 430) {
        s.Spiegel.Left = kMirrorStartLeft;
        if (MarkeRot) {
            ball.Top = 250;
            ++AnzahlKugeln;
            setCaption(s.AnzahlKugelnLabel, "Noch " + std::to_string(AnzahlKugeln) + " Kugeln");
        }
        desktop_.playSound("MAILBEEP");
        s.punkte10000.Visible = true;
        award(10000);
        TimerKugelAuf.setEnabled(false);
        TimerKugelAb.setEnabled(true);
        endStrongPush();
    }
    Steiggrenze = StarkerStoss ? 240 : 220;
    if (ball.Top < s.Image1.Top + Steiggrenze) {
        TimerKugelAuf.setEnabled(false);
        TimerKugelAb.setEnabled(true);
        endStrongPush();
    } else {
        const int t = ball.Top, h = ball.Height;
        if (StarkerStoss)
            ball.Top = t - 8 * h < Steiggrenze ? t - 5 * h : t - 8 * h;
        else
            ball.Top = t - h;
        if (StarkerStoss) {
            if (DrallLinks > 0) ball.Left -= DrallLinks;
            if (DrallRechts > 0) ball.Left += DrallRechts;
        } else {
            if (DrallLinks > 0) ball.Left -= DrallLinks / 6;
            if (DrallRechts > 0) ball.Left += DrallRechts / 8;
        }
        if (ball.Left <= 122) ball.Left = 128;
        // A right edge from 678 to 690 is moved further right, not back.
        if (ball.Left + ball.Width >= 678) ball.Left = 659;
    }
    ball.Visible = true;
}

void MainForm::TimerPauseTimer() {
    scene.Kugel.Top = 400;
    scene.Kugel.Left = 300;
}

void MainForm::endStrongPush() { StarkerStoss = resolverPush = resolverPushRising = false; }

// Switched on while a ball is in play: a ball found where the previous check
// saw it, 3 s before, gets a strong rise, so a stuck ball cannot stall the
// game. The whole place counts: a ball rising or falling straight keeps its Left.
void MainForm::HaengerLoeserTimerTimer() {
    auto& ball = scene.Kugel;
    // A ball held for the pause question is not stuck, and where the pin
    // held it says nothing about the ball once play goes on.
    if (TimerPause.Enabled()) {
        LetzteKugelLeft = LetzteKugelTop = -1;
        return;
    }
    // A push of its own that an earlier rise left unused is given afresh.
    if (ball.Left == LetzteKugelLeft && ball.Top == LetzteKugelTop && (!StarkerStoss || resolverPush)) {
        StarkerStoss = resolverPush = true;
        resolverPushRising = false;
    }
    LetzteKugelLeft = ball.Left;
    LetzteKugelTop = ball.Top;
}

}  // namespace flimm
