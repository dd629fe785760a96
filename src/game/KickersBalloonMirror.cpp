// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainForm.h"

namespace flimm {

namespace {

enum class Vertical {
    None,
    Random200,             // down by a random 0 to 199
    Random200HalfAtPaddle  // the same, but only half of it where the full move would reach the paddle line
};

// A one-tick kicker: one interval after the scan found the ball at its place,
// it throws the ball sideways by a long jump, or by 3 ball widths where the
// long jump would pass its limit.
struct Kicker {
    Timer MainForm::*timer;
    Vertical vertical;
    int jump;                     // in ball widths; positive to the right
    int (*limit)(const Scene&);   // an x the long jump must stay short of
    Element Scene::*kickPicture;  // hidden after the kick, if any
    int points;
};

template <int X>
int fixedX(const Scene&) {
    return X;
}
int lulatschRightEdge(const Scene& s) { return s.Lulatsch.Left + s.Lulatsch.Width; }

// clang-format off
constexpr Kicker kLulatsch        {&MainForm::TimerAbprallenLulatsch,         Vertical::Random200,              18, fixedX<500>,       &Scene::LulatschSchuss, 100};
constexpr Kicker kLinksMitte      {&MainForm::TimerAblenkungLinksMitte,       Vertical::Random200HalfAtPaddle,   8, fixedX<500>,       nullptr,                 20};
constexpr Kicker kRechtsMitte     {&MainForm::TimerAblenkungRechtsMitte,      Vertical::Random200HalfAtPaddle,  -8, lulatschRightEdge, nullptr,                 20};
// The scan paid the corner's 50 when it found the ball there.
constexpr Kicker kWinkelRechtsOben{&MainForm::TimerAbprallenWinkelRechtsOben, Vertical::None,                  -18, fixedX<150>,       nullptr,                  0};
// clang-format on

void kick(MainForm& f, const Kicker& k) {
    auto& ball = f.scene.Kugel;
    if (k.vertical != Vertical::None) {
        f.reseed();
        const int r = f.random.draw(200);
        if (k.vertical == Vertical::Random200 || ball.Top + r < f.scene.balken.Top)
            ball.Top += r;
        else
            ball.Top += r / 2;
    }
    const int target = ball.Left + k.jump * ball.Width;
    const int limit = k.limit(f.scene);
    const bool longJump = k.jump > 0 ? target < limit : target > limit;
    ball.Left += longJump ? k.jump * ball.Width : (k.jump > 0 ? 3 : -3) * ball.Width;
    if (k.kickPicture) (f.scene.*k.kickPicture).Visible = false;
    if (k.points > 0) f.award(k.points);
    (f.*k.timer).setEnabled(false);
}

}  // namespace

void MainForm::TimerAbprallenLulatschTimer() { kick(*this, kLulatsch); }
void MainForm::TimerAblenkungLinksMitteTimer() { kick(*this, kLinksMitte); }
void MainForm::TimerAblenkungRechtsMitteTimer() { kick(*this, kRechtsMitte); }
void MainForm::TimerAbprallenWinkelRechtsObenTimer() { kick(*this, kWinkelRechtsOben); }

// A hit pays once, when the balloon stands upright again.
void MainForm::TimerBallonTimer() {
    if (!BallonGetroffen) return;
    scene.Kugel.Visible = true;
    copyPicture(scene.Ballon, scene.BallonNormal);
    BallonGetroffen = false;
    award(80);
}

void MainForm::TimerSpiegelTimer() {
    auto& mirror = scene.Spiegel;
    auto& sign = scene.WarnungRutschgefahr;
    reseed();
    const int a = random.draw(2);
    if (mirror.Left + mirror.Width <= 620 && a == 1)
        mirror.Left += 20;
    else if (mirror.Left >= 180)
        mirror.Left -= 30;
    sign.Left = mirror.Left + 30;
    sign.Visible = a == 0;
}

}  // namespace flimm
