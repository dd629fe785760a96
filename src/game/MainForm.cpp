// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"

#include <cstdint>

#include "dialog/Text.h"
#include "game/Timers.h"

namespace flimm {

MainForm::MainForm(EventLoop& loop, Desktop& desktop, Pictures& pictures) : loop_(loop), desktop_(desktop) {
    ImageOriginalBild = pictures.load("ImageOriginal", scene.ImageOriginal.Width, scene.ImageOriginal.Height);
    // Cleaned before it is shown, so the window and the source of the turns hold the same pixels.
    cleanDiscPicture(ImageOriginalBild);
    scene.ImageWindow1.setPicture(ImageOriginalBild);
    scene.Spiegel.setPicture(pictures.load(scene.Spiegel.art, 122, 57));
    scene.Kugel.setPicture(pictures.load(scene.Kugel.art, 32, 30));
    for (const TimerDesign& design : kTimerDesign) {
        // The handler keeps a pointer into kTimerDesign, so that table must outlive the timers.
        Timer& timer = this->*design.timer;
        // Two pointers fit in the handler's own storage: no allocation per tick.
        timer.setHandler([this, d = &design] { (this->*d->handler)(); });
        timer.setInterval(design.interval);
    }
}

// Also switches off what the table marks as off, so a call during play would reset running timers.
void MainForm::startTimers() {
    for (const TimerDesign& design : kTimerDesign) (this->*design.timer).setEnabled(design.enabled);
}

// The width is measured anew because CheckPosPunktestand works from the label's right edge.
void MainForm::setCaption(Element& label, const std::string& caption) {
    label.Caption = caption;
    label.Width = desktop_.textWidth(caption, label.look.font);
}

void MainForm::award(int points) {
    // Wraps like the 32-bit score it is instead of overflowing.
    Punktestand = static_cast<int>(static_cast<std::uint32_t>(Punktestand) + static_cast<std::uint32_t>(points));
    setCaption(scene.PunktestandLabel, std::to_string(Punktestand));
    CheckPosPunktestand();
}

// Expects the plain digits just written to the label and groups them. It shifts at most 10 pixels
// per call: a right edge at 684 needs three calls, by way of 674 and 664, to reach 654.
void MainForm::CheckPosPunktestand() {
    auto& label = scene.PunktestandLabel;
    setCaption(label, groupDigits(label.Caption));
    // Never moves back: after a long score the label stays further left.
    if (label.Left + label.Width > 659) label.Left -= 10;
}

// The serve comes last, so it finds the score, ball counter and fall interval already reset.
void MainForm::startGame() {
    HaengerLoeserTimer.setEnabled(true);
    Punktestand = 0;
    setCaption(scene.PunktestandLabel, "0");
    NeuesSpielAngefordert = true;
    TimerKugelAb.setInterval(70);
    setCaption(scene.Label2, "Speed = Langsam");
    KugelZaehler = 0;
    KugelAufStartPos();
}

void MainForm::closeMainWindow() { loop_.endProgram(); }

}  // namespace flimm
