// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"

namespace flimm {

void MainForm::drift(int n) {
    auto& ball = scene.Kugel;
    if (DriftRechts) ball.Left += random.draw(n);
    if (DriftLinks) ball.Left -= random.draw(n);
}

void MainForm::sideClamp() {
    auto& ball = scene.Kugel;
    if (ball.Left <= 122) ball.Left = 128;
    // A right edge from 678 to 691 goes further right, one beyond it comes back.
    if (ball.Left + ball.Width >= 678) ball.Left = 660;
}

// Bumper 3's pictures are the fall's and the rise's to put back.
void MainForm::bumperReset() {
    auto& s = scene;
    s.Kreis1Aktiviert.Visible = false;
    s.Kreisbumper1.Visible = true;
    s.Kreis2Aktiviert.Visible = false;
    s.Kreisbumper2.Visible = true;
}

void MainForm::TimerAbprallAufTimer() {
    auto& s = scene;
    auto& ball = s.Kugel;
    Steiggrenze = 220;
    if (ball.Top < s.Image1.Top + Steiggrenze) {
        DriftRechts = DriftLinks = false;
        TimerAbprallAuf.setEnabled(false);
        TimerKugelAb.setEnabled(true);
    } else {
        ball.Top -= ball.Top - 5 * ball.Height >= Steiggrenze ? 5 * ball.Height : ball.Height;
        reseed();
        if (Kreis2Getroffen) {
            // A hit on its top pushes the middle bumper left, but not into the balloon or the kicker.
            auto& bumper = s.Kreisbumper2;
            if (DriftRechts && bumper.Left >= s.Ballon.Left + 20 && bumper.Left >= s.Lulatsch.Left + 50)
                bumper.Left -= random.draw(20);
            s.Kreis2Aktiviert.Left = bumper.Left;
        }
        drift(50);
        sideClamp();
    }
    bumperReset();
    s.WinkellinksuntenSchuss.Visible = false;
    s.Winkellinksunten.Visible = true;
    s.WinkelRechtsuntenSchuss.Visible = false;
    s.WinkelRechtsunten.Visible = true;
    ball.Visible = true;
}

// Leaves the fall off: the ball waits where the throw left it for the
// paddle, or for a later scan to send it up.
void MainForm::TimerAbprallAbKeis1Timer() {
    auto& ball = scene.Kugel;
    ball.Visible = true;
    ball.Left += 40;
    if (ball.Top >= 600) {
        DriftRechts = DriftLinks = false;
        TimerAbprallAbKeis1.setEnabled(false);
    } else {
        for (int i = 0; i < 8; ++i) ball.Top += 2 * ball.Height;
        reseed();
        drift(50);
        sideClamp();
    }
    bumperReset();
    TimerAbprallAbKeis1.setEnabled(false);
}

void MainForm::TimerAbprallAbKeis2Timer() {
    auto& s = scene;
    auto& ball = s.Kugel;
    if (ball.Top >= 600) {
        DriftRechts = DriftLinks = false;
        TimerAbprallAbKeis2.setEnabled(false);
    } else {
        ball.Left += 2 * ball.Width;
        TimerKugelAb.setEnabled(true);
        reseed();
        // A hit from below pushes the middle bumper right, short of bumper 1.
        auto& bumper = s.Kreisbumper2;
        if (Kreis2Getroffen && DriftLinks && bumper.Left <= s.Kreisbumper1.Left - 50) bumper.Left += random.draw(20);
        s.Kreis2Aktiviert.Left = bumper.Left;
        // The ball drops a height at a time, but never past the paddle line.
        auto drop = [&] {
            if (ball.Top < s.balken.Top) ball.Top += ball.Height;
        };
        drop();
        drift(100);
        drop();
        drift(50);
        drop();
        drift(50);
        drop();
        drop();
        drop();
        if (ball.Top >= 600 && s.balken.Left + s.balken.Width < ball.Left) {
            // Low and wholly right of the paddle, out of its reach: the next ball, no ball counted off.
            TimerAbprallAbKeis2.setEnabled(false);
            ball.Visible = false;
            TimerKugelAb.setEnabled(false);
            KugelAufStartPos();
        }
        sideClamp();
    }
    bumperReset();
    TimerAbprallAbKeis2.setEnabled(false);
}

}  // namespace flimm
