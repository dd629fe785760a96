// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "controls/RoundImage.h"

namespace flimm::test {
namespace {

// Every pixel tells where it came from: red = column, green = row.
Image gradient(int width, int height) {
    // Width and height must stay within 256, so that column and row each fit in one colour byte.
    // The fixed blue of 7 tells picture pixels from the backgrounds used below.
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set(x, y, rgb(x, y, 7));
    return image;
}

TEST(RoundImageSize, NewControlIs150AndAutoSizeTakesThePictureSize) {
    RoundImage fresh;
    EXPECT_EQ(fresh.kind, ElementKind::Round);
    EXPECT_EQ(fresh.bounds(), (Rect{0, 0, 150, 150}));

    RoundImage plain("plain", 10, 20, 150, 150);
    plain.setPicture(Image(32, 30));
    EXPECT_EQ(plain.bounds(), (Rect{10, 20, 150, 150}));

    RoundImage ball("ball", 456, 200, 150, 150);
    ball.setAutoSize(true);
    // AutoSize is already on, so this would shrink the control to nothing if an empty picture
    // counted as a size.
    ball.setPicture(Image());
    EXPECT_EQ(ball.bounds(), (Rect{456, 200, 150, 150})) << "an empty picture gives no size";
    ball.setPicture(Image(32, 30));
    EXPECT_EQ(ball.bounds(), (Rect{456, 200, 32, 30}));
}

TEST(RoundImageSize, OnlyARealPropertyChangeReappliesAutoSize) {
    RoundImage c("c", 0, 0, 150, 150);
    c.setAutoSize(true);
    c.setPicture(Image(40, 20));
    // Writing the field directly bypasses the setters, so the odd width stays until something
    // reapplies AutoSize.
    c.Width = 99;
    c.setStretch(false);
    EXPECT_EQ(c.Width, 99) << "same value: nothing happens";
    // Center goes from false to true, a real change, so the width returns from 99 to the picture's
    // 40.
    c.setCenter(true);
    EXPECT_EQ(c.bounds(), (Rect{0, 0, 40, 20}));
    c.Height = 5;
    c.setTransparent(true);
    EXPECT_EQ(c.Height, 20);
}

TEST(RoundImagePicture, StretchSqueezesKeepingBothEdges) {
    RoundImage mirror("Spiegel", 466, 255, 121, 57);
    mirror.setStretch(true);
    mirror.setPicture(gradient(122, 57));
    EXPECT_EQ(mirror.TargetRect(), (Rect{0, 0, 121, 57}));
    EXPECT_EQ(mirror.pictureColorAt(0, 0), rgb(0, 0, 7));
    // The last column must show the picture's last one. Plain scaling, 120 * 122 / 121, would cut
    // down to 120 and lose the right edge.
    EXPECT_EQ(mirror.pictureColorAt(120, 56), rgb(121, 56, 7));
    // The low byte is red, which holds the source column. One of the 122 columns has to be
    // dropped, but the order may never run backwards.
    for (int x = 1; x < 121; ++x)
        EXPECT_GE(mirror.pictureColorAt(x, 3) & 0xFF, mirror.pictureColorAt(x - 1, 3) & 0xFF)
            << "columns keep their order";
}

TEST(RoundImagePicture, CenterPlacesThePictureByHalfTheDifference) {
    struct Case {
        int pw, ph;
        Rect target;
        int sx, sy;  // the picture pixel shown at the control's (30, 60)
    };
    // A smaller picture starts at (150 - 100) / 2 = 25 and (150 - 50) / 2 = 50, so (30, 60) shows
    // its pixel (5, 10). A larger one starts at (150 - 160) / 2 = -5, is cut on all sides, and
    // shows (35, 65).
    const Case cases[] = {{100, 50, {25, 50, 100, 50}, 5, 10}, {160, 160, {-5, -5, 160, 160}, 35, 65}};
    for (const auto& k : cases) {
        RoundImage c("c", 0, 0, 150, 150);
        c.setCenter(true);
        c.setPicture(gradient(k.pw, k.ph));
        EXPECT_EQ(c.TargetRect(), k.target) << k.pw;
        EXPECT_EQ(c.pictureColorAt(30, 60), rgb(k.sx, k.sy, 7)) << k.pw;
    }
    RoundImage small("small", 0, 0, 150, 150);
    small.setCenter(true);
    small.background = rgb(1, 2, 3);
    small.setPicture(gradient(100, 50));
    // The centred picture starts at column 25, so column 24 is the last one beside it.
    EXPECT_EQ(small.pictureColorAt(24, 60), rgb(1, 2, 3)) << "beside the picture: the background";
    small.setCenter(false);
    EXPECT_EQ(small.TargetRect(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(small.pictureColorAt(0, 0), rgb(0, 0, 7));
}

TEST(RoundImageShape, RoundKeepsOnlyTheInscribedEllipse) {
    RoundImage disc("disc", 321, 68, 160, 160);
    disc.Round = true;
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 159}, {159, 159}, {-1, 80}, {160, 80}, {80, 160}})
        EXPECT_FALSE(disc.inShape(x, y)) << x << "," << y;
    // The ellipse touches all four sides, so the first and last pixel of the middle row and column
    // belong to it. An ellipse off by one would lose one of them.
    for (auto [x, y] : {std::pair{80, 80}, {0, 80}, {159, 80}, {80, 0}, {80, 159}})
        EXPECT_TRUE(disc.inShape(x, y)) << x << "," << y;
    disc.Round = false;
    EXPECT_TRUE(disc.inShape(0, 0));
    EXPECT_FALSE(disc.inShape(160, 0));
}

TEST(RoundImageShape, TransparentKeyPixelsShowTheBackground) {
    constexpr Color kWhiteKey = rgb(255, 255, 255), kBody = rgb(200, 40, 40), kPanel = rgb(90, 90, 90);
    Image ball(32, 30, kWhiteKey);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 22; ++x) ball.set(x, y, kBody);
    RoundImage kugel("Kugel", 456, 200, 32, 30);
    kugel.Round = true;
    kugel.background = kPanel;
    kugel.setPicture(ball);
    // Until Transparent is set, the white around the body is shown like the rest of the picture.
    EXPECT_EQ(kugel.shownColorAt(5, 15), kWhiteKey);
    kugel.setTransparent(true);
    EXPECT_EQ(kugel.shownColorAt(5, 15), kPanel);
    EXPECT_EQ(kugel.shownColorAt(15, 15), kBody);
    EXPECT_EQ(kugel.shownColorAt(0, 0), kNoColor) << "outside the ellipse nothing is shown";
}

class RoundImageCanvas : public ::testing::Test {
protected:
    // AutoSize is on before the picture arrives, and the picture is as large as the control, so
    // the bounds stay 160 by 160.
    void SetUp() override {
        disc.setAutoSize(true);
        disc.Round = true;
        disc.setPicture(Image(160, 160, kPicture));
    }
    static constexpr Color kPicture = rgb(60, 80, 140), kDrawn = rgb(9, 9, 9), kWhiteish = rgb(250, 250, 250);
    RoundImage disc{"ImageWindow1", 321, 68, 160, 160};
};

TEST_F(RoundImageCanvas, DrawingShowsUntilTheNextRepaint) {
    const auto before = disc.revision();
    disc.drawOnCanvas(Image(160, 160, kDrawn), 0, 0);
    EXPECT_TRUE(disc.hasDrawing());
    EXPECT_GT(disc.revision(), before);
    EXPECT_EQ(disc.shownColorAt(80, 140), kDrawn);
    EXPECT_EQ(disc.shownColorAt(0, 0), kNoColor) << "the drawing is clipped to the ellipse";
    EXPECT_EQ(disc.picture(), Image(160, 160, kPicture)) << "drawing leaves the picture alone";

    const auto drawn = disc.revision();
    disc.repaint();
    EXPECT_FALSE(disc.hasDrawing());
    EXPECT_GT(disc.revision(), drawn);
    EXPECT_EQ(disc.shownColorAt(80, 140), kPicture);

    // The drawing is already gone, so a second repaint must leave the revision as it is.
    const auto painted = disc.revision();
    disc.repaint();
    EXPECT_EQ(disc.revision(), painted) << "nothing changed, nothing to redraw";
}

TEST_F(RoundImageCanvas, PartialDrawingsAreClippedAndAddUp) {
    // Covers columns -20 to 19, of which 0 to 19 remain. The next drawing covers 150 to 189 and
    // keeps 150 to 159, so the checks read the pixels on both sides of each cut.
    disc.drawOnCanvas(Image(40, 40, kDrawn), -20, 60);     // sticks out on the left
    disc.drawOnCanvas(Image(40, 40, kWhiteish), 150, 70);  // sticks out on the right
    EXPECT_EQ(disc.shownColorAt(19, 80), kDrawn);
    EXPECT_EQ(disc.shownColorAt(20, 80), kPicture);
    EXPECT_EQ(disc.shownColorAt(159, 80), kWhiteish);
    EXPECT_EQ(disc.shownColorAt(149, 80), kPicture);

    const auto before = disc.revision();
    disc.drawOnCanvas(Image(10, 10, kDrawn), 200, 200);
    EXPECT_EQ(disc.revision(), before) << "a drawing wholly outside changes nothing";

    disc.repaint();
    // There is a drawing again, but elsewhere. Pixels kept from before the repaint would now
    // reappear at (19, 80).
    disc.drawOnCanvas(Image(10, 10, kDrawn), 80, 80);
    EXPECT_EQ(disc.shownColorAt(19, 80), kPicture) << "a repaint forgets the earlier drawings";
}

TEST_F(RoundImageCanvas, PictureOrPropertyChangeRepaintsOverTheDrawing) {
    disc.drawOnCanvas(Image(160, 160, kDrawn), 0, 0);
    disc.setPicture(Image(160, 160, kWhiteish));
    EXPECT_FALSE(disc.hasDrawing());
    EXPECT_EQ(disc.shownColorAt(80, 80), kWhiteish);

    disc.drawOnCanvas(Image(160, 160, kDrawn), 0, 0);
    const auto before = disc.revision();
    // The value has to differ from the current one, since setting the same value does nothing and
    // would leave the drawing up.
    disc.setStretch(true);
    EXPECT_FALSE(disc.hasDrawing());
    EXPECT_GT(disc.revision(), before);
}

}  // namespace
}  // namespace flimm::test
