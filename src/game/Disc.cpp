// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"
#include "game/Places.h"
#include "game/Rotation.h"

namespace flimm {

namespace {

constexpr Color kGrey = rgb(128, 128, 128);

bool isMarkerColor(Color c) { return c == kWhiteMarker || c == kYellowMarker || c == kGreenMarker || c == kRedMarker; }

}  // namespace

void cleanDiscPicture(Image& disc) {
    const double rx = disc.width / 2.0, ry = disc.height / 2.0;
    for (int y = 0; y < disc.height; ++y)
        for (int x = 0; x < disc.width; ++x) {
            // Measured from the pixel's centre and scaled by the half size, so the disc's edge
            // lies at 1 even when width and height differ. In a 160 by 160 picture, pixel (0, 0)
            // gives about -0.994 on both axes, a sum of squares near 1.98, and turns grey.
            const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            Color c = disc.at(x, y);
            if (dx * dx + dy * dy > 1.0)
                c = kGrey;
            else if (isMarkerColor(c))
                c ^= 1;  // one step of red keeps the look and frees the colour
            disc.set(x, y, c);
        }
}

// Must follow cleanDiscPicture, which would change these marker colours too.
void MainForm::setzeScheibenMarken() {
    auto& disc = ImageOriginalBild;
    disc.set(kDiscTestPoint.x, kDiscTestPoint.y, kWhiteMarker);
    disc.set(80, 20, kYellowMarker);
    disc.set(20, 80, kGreenMarker);
    disc.set(140, 80, kRedMarker);
}

// Each turn starts from the unturned picture, so rounding losses do not add up.
void MainForm::DrehDieScheibe() {
    ScheibenWinkel = nextDiscAngle(ScheibenWinkel);
    discTurns.turn(ImageOriginalBild, discCentre(ScheibeBreite), discCentre(ScheibeHoehe), ScheibenWinkel, Arbeitsbild);
    scene.ImageWindow1.drawOnCanvas(Arbeitsbild, 0, 0);
    loop_.processPending();
}

}  // namespace flimm
