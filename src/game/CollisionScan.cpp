// SPDX-License-Identifier: GPL-3.0-or-later
#include <span>

#include "game/MainForm.h"

namespace flimm {

namespace {

bool within(int value, int low, int high) { return low <= value && value <= high; }

// A row of a lower slope: centre x from firstX to lastX, where the ball
// touches once its bottom reaches base + step * centre x.
struct SlopeRow {
    int firstX, lastX;
    int base, step;
};

// One pixel lower per pixel inward. Centre x 130 joins the longer run.
constexpr SlopeRow kLeftSlope[] = {
    {123, 129, 518, +1},
    {130, 174, 517, +1},
};
constexpr SlopeRow kRightSlope[] = {
    {623, 682, 1323, -1},
};

bool onSlope(std::span<const SlopeRow> slope, int centreX, int bottom) {
    for (const SlopeRow& row : slope)
        if (within(centreX, row.firstX, row.lastX)) return bottom >= row.base + row.step * centreX;
    return false;
}

}  // namespace

// One call of the scan: the zone tests in their order, then the outcomes.
class MainForm::CollisionScan {
public:
    explicit CollisionScan(MainForm& form) : f(form), s(form.scene), ball(form.scene.Kugel) {}

    void run() {
        leftTunnelEntry();
        rightTunnelEntry();
        // Taken once: the later tests use it even after a step has moved the ball.
        centreX = ball.Left + ball.Width / 2;
        bottom = ball.Top + ball.Height;
        balloonLeftHalf();
        balloonRightHalf();
        mirror();
        bumper1Top();
        bumper1Below();
        f.Kreis2Getroffen = false;
        bumper2Top();
        bumper2Below();
        bumper3();
        leftMiddleDeflector();
        rightMiddleDeflector();
        lulatsch();
        topRightCorner();
        slope(kLeftSlope, s.WinkellinksuntenSchuss, s.Winkellinksunten, true);
        slope(kRightSlope, s.WinkelRechtsuntenSchuss, s.WinkelRechtsunten, false);
        outcomes();
    }

private:
    void leftTunnelEntry() {
        if (ball.Top <= 220 && within(ball.Left, 180, 205) && !f.SperreLinkerEingang) {
            f.playSound("SYSTEMEXCLAMATION");
            s.Tunnelfahrt.Visible = true;
            f.TunnelfahrtvonLinks();
            f.award(1000);
        }
    }

    // Reads the ball as a ride of the left entry has left it.
    void rightTunnelEntry() {
        if (ball.Top <= 220 && within(ball.Left, 588, 608) && !f.SperreRechterEingang) {
            f.playSound("SYSTEMEXCLAMATION");
            s.Tunnelfahrt.Visible = true;
            f.TunnelfahrtvonRechts();
            f.award(1000);
        }
    }

    bool inBalloonBand() const {
        const auto& b = s.Ballon;
        return within(bottom, b.Top + 20, b.Top + b.Height - 20);
    }

    // While the ball falls the hit pushes the balloon down, otherwise up.
    void nudgeBalloon() {
        auto& b = s.Ballon;
        if (f.TimerKugelAb.Enabled() && b.Top <= 420) b.Top += 10;
        if (!f.TimerKugelAb.Enabled() && b.Top >= 320) b.Top -= 10;
    }

    void throwUpLeftOrDownRight() {
        f.reseed();
        if (f.random.draw(2) == 0) {
            ball.Left -= 3 * ball.Width;
            ball.Top -= ball.Height;
        } else {
            ball.Left += 3 * ball.Width;
            ball.Top += ball.Height;
        }
    }

    void balloonLeftHalf() {
        auto& b = s.Ballon;
        if (!within(centreX, b.Left, b.Left + b.Width / 2) || !inBalloonBand()) return;
        b.Left = 260;
        f.playSound("SYSTEMASTERISK");
        ball.Visible = false;
        nudgeBalloon();
        copyPicture(b, s.Ballon40Links);
        ball.Left += 3 * ball.Width;
        f.BallonGetroffen = true;
    }

    // Against the balloon as the left half may have moved and widened it.
    void balloonRightHalf() {
        auto& b = s.Ballon;
        if (!within(centreX, b.Left + b.Width / 2, b.Left + b.Width) || !inBalloonBand()) return;
        f.playSound("SYSTEMASTERISK");
        ball.Visible = false;
        b.Left = 180;
        nudgeBalloon();
        copyPicture(b, s.Ballon40Rechts);
        throwUpLeftOrDownRight();
        f.BallonGetroffen = true;
    }

    void mirror() {
        const auto& m = s.Spiegel;
        if (!within(centreX, m.Left, m.Left + m.Width) || !within(bottom, m.Top + 20, m.Top + m.Height - 20)) return;
        throwUpLeftOrDownRight();
        f.award(60);
    }

    bool onTopOf(const Element& bumper) const {
        return within(centreX, bumper.Left, bumper.Left + bumper.Width) &&
               within(bottom, bumper.Top, bumper.Top + bumper.Height / 4);
    }

    bool below(const Element& bumper, int reach) const {
        const int b = bumper.Top + bumper.Height;
        return within(centreX, bumper.Left, bumper.Left + bumper.Width - 4) && within(bottom, b, b + reach);
    }

    void bumper1Top() {
        if (!onTopOf(s.Kreisbumper1)) return;
        s.Kreis1Aktiviert.Visible = true;
        abprallAuf = true;
        f.DriftRechts = false;
        f.DriftLinks = true;
        ball.Visible = true;
    }

    void bumper1Below() {
        if (!below(s.Kreisbumper1, 30)) return;
        ball.Visible = false;
        s.Kreis1Aktiviert.Visible = true;
        kreis1Unten = true;
        kreis2Unten = abprallAuf = false;
        f.DriftRechts = false;
        f.DriftLinks = true;
    }

    void bumper2Top() {
        if (!onTopOf(s.Kreisbumper2)) return;
        s.Kreis2Aktiviert.Visible = true;
        abprallAuf = true;
        f.Kreis2Getroffen = true;
        f.DriftRechts = true;
        f.DriftLinks = false;
    }

    void bumper2Below() {
        if (!below(s.Kreisbumper2, 20)) return;
        s.Kreis2Aktiviert.Visible = true;
        kreis1Unten = false;
        kreis2Unten = true;
        abprallAuf = false;
        f.DriftRechts = false;
        f.DriftLinks = true;
        f.Kreis2Getroffen = true;
    }

    // No lower limit: everything further down the table is inside.
    void bumper3() {
        const auto& k = s.Kreisbumper3;
        if (!within(centreX, k.Left, k.Left + k.Width + 7) || bottom < k.Top + 20) return;
        f.award(500);
        s.Kreisbumper3.Visible = false;
        s.Kreis3Aktiviert.Visible = true;
        abprallAuf = true;
        f.DriftRechts = true;
        f.DriftLinks = false;
    }

    // The middle points read the ball afresh and react only where the mirror leaves them clear.
    void leftMiddleDeflector() {
        const auto& m = s.Spiegel;
        if (within(ball.Top, 230, 250) && within(ball.Left, 355, 379) && (m.Left + m.Width <= 365 || m.Left >= 381))
            f.TimerAblenkungLinksMitte.setEnabled(true);
    }

    void rightMiddleDeflector() {
        const auto& m = s.Spiegel;
        if (within(ball.Top, 230, 250) && within(ball.Left + ball.Width, 421, 454) &&
            (m.Left + m.Width <= 420 || m.Left >= 436))
            f.TimerAblenkungRechtsMitte.setEnabled(true);
    }

    void lulatsch() {
        if (centreX > 160 || bottom > 440) return;
        ball.Left += 2 * ball.Width;
        s.LulatschSchuss.Visible = true;
        f.TimerAbprallenLulatsch.setEnabled(true);
    }

    // No right or lower limit.
    void topRightCorner() {
        if (centreX < s.WinkelRechtsOben.Left || bottom < s.WinkelRechtsOben.Top) return;
        f.award(50);
        f.TimerAbprallenWinkelRechtsOben.setEnabled(true);
    }

    // Any upward rebound of this call kicks a slope whose push does not go
    // against the drift already chosen, and takes its push as the drift.
    void slope(std::span<const SlopeRow> rows, Element& kicking, Element& resting, bool pushesRight) {
        if (bottom < 594) return;
        if (onSlope(rows, centreX, bottom)) abprallAuf = true;
        const bool against = pushesRight ? f.DriftLinks : f.DriftRechts;
        if (!abprallAuf || against) return;
        kicking.Visible = true;
        resting.Visible = false;
        f.DriftRechts = pushesRight;
        f.DriftLinks = !pushesRight;
    }

    // In this order, so an upward rebound beside a throw has the last word on the timers.
    void outcomes() {
        if (kreis1Unten) {
            f.TimerAbprallAbKeis1.setEnabled(true);
            f.TimerKugelAb.setEnabled(false);
            f.TimerAbprallAuf.setEnabled(false);
            f.award(50);
        }
        if (kreis2Unten) {
            f.TimerAbprallAbKeis2.setEnabled(true);
            f.TimerKugelAb.setEnabled(false);
            f.TimerKugelAuf.setEnabled(false);
            f.TimerAbprallAuf.setEnabled(false);
            f.award(50);
        }
        if (abprallAuf) {
            f.TimerKugelAb.setEnabled(false);
            f.TimerAbprallAuf.setEnabled(true);
            f.award(50);
        }
    }

    MainForm& f;
    Scene& s;
    RoundImage& ball;
    int centreX = 0;
    int bottom = 0;
    bool kreis1Unten = false;
    bool kreis2Unten = false;
    bool abprallAuf = false;
};

void MainForm::TimerAbprallerTimer() { CollisionScan(*this).run(); }

void MainForm::copyPicture(Element& to, const Element& from) {
    to.art = from.art;
    to.Width = from.Width;
    to.Height = from.Height;
}

}  // namespace flimm
