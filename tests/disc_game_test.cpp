// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

namespace flimm::test {
namespace {

// The markers as the player sees them on the disc.
constexpr Color kWhite = rgb(255, 255, 255), kRed = rgb(255, 0, 0), kYellow = rgb(255, 255, 0), kGreen = rgb(0, 128, 0);

bool isMarker(Color c) { return c == kWhite || c == kRed || c == kYellow || c == kGreen; }

// How many of the disc's shown pixels are in a marker's colour.
int markersShownOn(const RoundImage& disc) {
    int markers = 0;
    for (int y = 0; y < disc.Height; ++y)
        for (int x = 0; x < disc.Width; ++x) markers += isMarker(disc.shownColorAt(x, y));
    return markers;
}

using DiscTest = GameTest;

TEST_F(DiscTest, TheTestPointCyclesThroughTheMarkersOncePerSecond) {
    showMainWindow();  // sets the markers
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 900));
    Color before = scene().discColorAt(80, 140);
    EXPECT_FALSE(isMarker(before));                                         // its own picture before the first turn
    const Color expected[8] = {kWhite, 0, kRed, 0, kYellow, 0, kGreen, 0};  // turn k mod 8
    for (int k = 1; k <= 16; ++k) {
        loop.advance(1000 * k - 1 - loop.now());
        EXPECT_EQ(scene().discColorAt(80, 140), before) << "just before turn " << k;
        loop.advance(1);
        const Color c = scene().discColorAt(80, 140);
        if (k % 2)
            EXPECT_FALSE(isMarker(c)) << k;
        else
            EXPECT_EQ(c, expected[k % 8]) << k;
        before = c;
    }
    // The turned drawing lies on the disc pixel for pixel.
    for (Point p : {Point{80, 140}, Point{80, 20}, Point{30, 70}, Point{125, 95}, Point{80, 80}})
        EXPECT_EQ(scene().ImageWindow1.shownColorAt(p.x, p.y), game().Arbeitsbild.at(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(DiscTest, BeforeItsFirstTurnTheDiscShowsNoMarker) {
    game().setzeScheibenMarken();
    const RoundImage& disc = scene().ImageWindow1;
    EXPECT_EQ(markersShownOn(disc), 0);
    EXPECT_EQ(disc.shownColorAt(80, 80), rgb(60, 80, 140));  // its plate
}

// A disc painted white all over, in the white marker's colour.
struct WhitePictures : SyntheticPictures {
    Image load(const std::string& name, int width, int height) override {
        if (name == "ImageOriginal") return Image(width, height, kWhite);
        return SyntheticPictures::load(name, width, height);
    }
};

TEST_F(DiscTest, ADiscPaintedInAMarkersColourShowsNoMarkerBeforeItsFirstTurn) {
    program.reset();
    WhitePictures white;
    Program own(loop, desktop, white, dir.str(), "about:flimmsrund");
    SimDialogView ownView(loop, own.NeuesSpielDlg);
    own.NeuesSpielDlg.setView(ownView);
    const RoundImage& disc = own.MainForm.scene.ImageWindow1;
    EXPECT_EQ(markersShownOn(disc), 0);
    EXPECT_EQ(disc.shownColorAt(80, 140), rgb(254, 255, 255));  // white to the eye
}

// Its drawing lies on the disc before anything else of the pass runs: a ball
// that leaves the disc in the same pass wipes it.
TEST_F(DiscTest, ABallLeavingTheDiscAsItTurnsShowsTheDiscsOwnPicture) {
    game().setzeScheibenMarken();
    game().ScheibenWinkel = 45;
    ball().Visible = true;
    ball().Left = 385, ball().Top = 195;  // over the test point
    scene().settle();
    act([&] { ball().Top = 400; });
    game().DrehDieScheibe();  // 90 degrees: red, had it stayed
    EXPECT_FALSE(isMarker(scene().discColorAt(80, 140)));
    EXPECT_NE(scene().discColorAt(80, 140), kNoColor);
}

TEST_F(DiscTest, CleaningFreesTheMarkerColoursAndGreysTheCorners) {
    Image disc(160, 160, kRed);
    disc.set(80, 80, kGreen);
    disc.set(10, 80, kWhite);
    disc.set(80, 10, kYellow);
    cleanDiscPicture(disc);
    for (Color c : disc.pixels) EXPECT_FALSE(isMarker(c));
    EXPECT_EQ(disc.at(0, 0), rgb(128, 128, 128));
    EXPECT_EQ(disc.at(80, 80) & 0xFFFF00, kGreen & 0xFFFF00);  // one step away, same look
}

TEST_F(DiscTest, TheBallCoversTheTestPointAndUncoversItWithARepaint) {
    game().setzeScheibenMarken();
    game().ScheibenWinkel = 45;
    game().DrehDieScheibe();  // 90 degrees: red
    ASSERT_EQ(scene().discColorAt(80, 140), kRed);
    ball().Visible = true;
    ball().Left = 370, ball().Top = 179;  // round: only the corner of its square over (401, 208)
    EXPECT_EQ(scene().discColorAt(80, 140), kRed);
    ball().Left = 385, ball().Top = 195;  // over (401, 208)
    scene().settle();
    EXPECT_EQ(scene().discColorAt(80, 140), kNoColor);
    ball().Top = 400;  // away: the uncovered disc repaints with its own picture
    scene().settle();
    EXPECT_FALSE(isMarker(scene().discColorAt(80, 140)));
    EXPECT_NE(scene().discColorAt(80, 140), kNoColor);
    game().DrehDieScheibe();
    EXPECT_FALSE(isMarker(scene().discColorAt(80, 140)));  // 135: none
    game().DrehDieScheibe();
    EXPECT_EQ(scene().discColorAt(80, 140), kYellow);
}

TEST_F(DiscTest, ABallMovingFarFromTheDiscLeavesTheDrawing) {
    game().setzeScheibenMarken();
    game().ScheibenWinkel = 45;
    game().DrehDieScheibe();
    ball().Left = 100, ball().Top = 500;
    scene().settle();
    ball().Left = 130, ball().Top = 470;
    scene().settle();
    EXPECT_EQ(scene().discColorAt(80, 140), kRed);
    // Nor does a hidden ball that leaves the disc.
    ball().Visible = false;
    ball().Left = 385, ball().Top = 195;
    scene().settle();
    ball().Top = 400;
    scene().settle();
    EXPECT_EQ(scene().discColorAt(80, 140), kRed);
}

}  // namespace
}  // namespace flimm::test
