// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "game/Rotation.h"

namespace flimm::test {
namespace {

// Tests how a picture is turned about a centre and how the disc's angle is stepped. The first
// tests turn a drawn plate with coloured markers and read single pixels, whose expected values can
// be worked out by hand. The later ones turn random pixels and compare whole pictures with a slow
// reference that follows the definition. The last covers non-finite angles, an empty source and
// turning in place.
constexpr Color kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGreen = 0x008000, kRed = 0x0000FF;
constexpr Color kGrey = rgb(128, 128, 128), kPlate = rgb(60, 80, 140);
constexpr Color kTopBall = rgb(240, 224, 32), kLeftBall = rgb(26, 140, 42), kRightBall = rgb(224, 32, 32),
                kBottomBall = rgb(200, 168, 224);
constexpr int kSide = 160, kTestX = 80, kTestY = 140;
constexpr std::int32_t kMaxAngle = std::numeric_limits<std::int32_t>::max();

// The unturned disc: a plate with a ball under each marker, grey corners.
Image discPicture() {
    Image disc(kSide, kSide, kGrey);
    const auto near = [](int x, int y, int cx, int cy, int r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!near(x, y, 80, 80, 78)) continue;
            Color c = kPlate;
            if (near(x, y, 80, 20, 10)) c = kTopBall;
            if (near(x, y, 20, 80, 10)) c = kLeftBall;
            if (near(x, y, 140, 80, 10)) c = kRightBall;
            if (near(x, y, 80, 140, 10)) c = kBottomBall;
            disc.set(x, y, c);
        }
    // The markers go in after the balls, or the balls would cover them. Each is one pixel, 60 from
    // the centre, so a quarter turn brings the next marker to the test point.
    disc.set(80, 140, kWhite);
    disc.set(80, 20, kYellow);
    disc.set(20, 80, kGreen);
    disc.set(140, 80, kRed);
    return disc;
}

Image turned(const Image& source, double angle) {
    Image result;
    RotateBitmapMitte(source, discCentre(source.width), discCentre(source.height), angle, result);
    return result;
}

// What the test point holds at each place k mod 8 of the cycle.
Color expectedAtTestPoint(std::int64_t k) {
    // Adding 8 keeps a negative k in range: -1 % 8 is -1, which becomes 7. Turns run clockwise, so
    // two steps bring the right marker down to the test point, four the top one and six the left
    // one. Odd steps show the plate between two balls.
    switch (((k % 8) + 8) % 8) {
        case 0: return kWhite;
        case 2: return kRed;
        case 4: return kYellow;
        case 6: return kGreen;
        default: return kPlate;
    }
}

TEST(RotationTestPoint, CyclesThroughTheMarkersEveryEightTurns) {
    const Image disc = discPicture();
    std::vector<std::int64_t> turns;
    for (std::int64_t k = 1; k <= 16; ++k) turns.push_back(k);
    for (std::int64_t k = 1'000'000 - 8; k <= 1'000'000 + 8; ++k) turns.push_back(k);
    for (std::int64_t k : turns)
        EXPECT_EQ(turned(disc, 45.0 * static_cast<double>(k)).at(kTestX, kTestY), expectedAtTestPoint(k))
            << "turn " << k;
}

TEST(RotationTestPoint, CycleRunsOnUnbrokenAcrossTheIntegerLimit) {
    const Image disc = discPicture();
    std::int32_t angle = (kMaxAngle - 45 * 20) / 360 * 360;  // a white-marker place, 20 turns before the limit
    bool wrapped = false;
    for (int turn = 1; turn <= 40; ++turn) {
        const std::int32_t before = angle;
        angle = nextDiscAngle(angle);
        // From 2147482440, 26 steps reach 2147483610. Step 27 would pass 2147483647, so the angle
        // drops to 135.
        wrapped = wrapped || angle < before;
        // A step may drop whole turns but nothing else: at the wrap, 135 - 2147483610 - 45 is
        // -5965232 times 360.
        EXPECT_EQ((std::int64_t{angle} - before - 45) % 360, 0) << "turn " << turn;
        EXPECT_EQ(turned(disc, angle).at(kTestX, kTestY), expectedAtTestPoint(turn)) << "turn " << turn;
    }
    EXPECT_TRUE(wrapped);
}

TEST(RotationAngle, StepsBy45WithoutFoldingAndWrapsOnlyAtTheLimit) {
    struct Case {
        std::int32_t angle, next;
    };
    // The limit itself may be reached, by a step from kMaxAngle - 45. The last multiple of 45
    // below it, 2147483610, is 90 past a whole turn, so 135 must follow to keep the cycle
    // unbroken.
    const Case cases[] = {
        {0, 45}, {315, 360}, {45'000'000, 45'000'045}, {kMaxAngle - 45, kMaxAngle}, {kMaxAngle / 45 * 45, 135}};
    for (const auto& c : cases) EXPECT_EQ(nextDiscAngle(c.angle), c.next) << c.angle;
}

TEST(RotationGeometry, MarkerCoversTwoPixelsAtRightAngles) {
    const Image result = turned(discPicture(), 90);
    // Columns 79 and 80 have the doubled offsets -1 and 1, which both halve to 0, so both read the
    // marker's row 80.
    EXPECT_EQ(result.at(79, 140), kRed);
    EXPECT_EQ(result.at(80, 140), kRed);
}

TEST(RotationGeometry, PositiveAngleTurnsClockwiseOnScreen) {
    const Image result = turned(discPicture(), 90);
    // These points lie four pixels nearer the centre than the markers, so they show the ball's own
    // colour.
    EXPECT_EQ(result.at(80, 136), kRightBall);
    EXPECT_EQ(result.at(24, 80), kBottomBall);
    EXPECT_EQ(result.at(80, 24), kLeftBall);
}

TEST(RotationGeometry, HalvingShiftsTheLeftHalfSoColumnZeroIsNeverShown) {
    Image disc = discPicture();
    constexpr Color kColumnZero = rgb(1, 2, 3);
    for (int y = 0; y < kSide; ++y) disc.set(0, y, kColumnZero);
    for (double angle : {0.0, 360.0}) {
        const Image result = turned(disc, angle);
        // Column 19 has the doubled offset 2 * (19 - 80) + 1 = -121, which halves to -60 and reads
        // column 20. Column 0 goes from -159 to -79 and reads column 1.
        EXPECT_EQ(result.at(19, 80), disc.at(20, 80));
        EXPECT_EQ(result.at(19, 80), kGreen);
        EXPECT_EQ(std::count(result.pixels.begin(), result.pixels.end(), kColumnZero), 0) << angle;
    }
}

TEST(RotationGeometry, OddEighthTurnsLeaveTheCornersBlack) {
    const Image disc = discPicture();
    const Image result = turned(disc, 45);
    for (auto [x, y] : {std::pair{0, 0}, {kSide - 1, 0}, {0, kSide - 1}, {kSide - 1, kSide - 1}})
        EXPECT_EQ(result.at(x, y), 0u) << x << "," << y;
    EXPECT_EQ(result.at(80, 80), disc.at(80, 80));
}

// The turn, step by step as defined, to hold the fast version against.
Image referenceTurn(const Image& source, int mx, int my, double angle) {
    constexpr long double kPi = 3.14159265358979323846264338327950288L;
    const double theta = static_cast<double>(-static_cast<long double>(angle) * kPi / 180.0L);
    const double c = static_cast<double>(cosl(theta)), s = static_cast<double>(sinl(theta));
    Image result(source.width, source.height);
    for (int y = source.height - 1; y >= 0; --y)
        for (int x = source.width - 1; x >= 0; --x) {
            const long long u = 2LL * (x - mx) + 1, v = 2LL * (y - my) + 1;
            const long double lu = static_cast<long double>(u), lv = static_cast<long double>(v);
            // The sum stays in long double until this one rounding, since rounding it to double
            // first could move a value beside a half onto the half.
            const auto p = static_cast<long long>(std::nearbyintl(lu * c - lv * s));
            const auto q = static_cast<long long>(std::nearbyintl(lu * s + lv * c));
            // Integer division cuts towards zero, so -1, 0 and 1 all lead to the centre pixel.
            const long long xs = mx + p / 2, ys = my + q / 2;
            if (xs >= 0 && xs < source.width && ys >= 0 && ys < source.height)
                result.set(x, y, source.at(static_cast<int>(xs), static_cast<int>(ys)));
        }
    return result;
}

Image noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Image image(width, height);
    for (auto& pixel : image.pixels) pixel = random() & 0xFFFFFF;
    return image;
}

TEST(RotationExactness, MatchesTheStepByStepTurnBitForBit) {
    std::vector<double> angles;
    for (int a = 0; a <= 360; a += 45) angles.push_back(a);
    for (double a = -30; a <= 390; a += 7.5) angles.push_back(a);
    // Each puts one point a hair beside a half, where rounding in doubles would pick the other pixel.
    for (double a : {-0x1.65cfb4c59728ep-1, 0x1.d60e0b8670839p+1, -0x1.93d35197bee4ep+2}) angles.push_back(a);
    for (std::int64_t k = 1'000'000 - 20; k <= 1'000'000 + 20; ++k) angles.push_back(45.0 * static_cast<double>(k));
    // Starts at 2147482710, so entry 20 is 2147483610 and entry 21 has wrapped to 135.
    for (std::int32_t a = (kMaxAngle - 45 * 20) / 45 * 45, i = 0; i < 40; ++i, a = nextDiscAngle(a))
        angles.push_back(a);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anyAngle(-1e7, 1e7);
    for (int i = 0; i < 40; ++i) angles.push_back(anyAngle(random));

    const Image disc = noise(kSide, kSide, 1);
    Image work(kSide, kSide);
    // The result already has the right size, so its storage must stay the same through all the
    // turns.
    const Color* buffer = work.pixels.data();
    for (double angle : angles) {
        RotateBitmapMitte(disc, 80, 80, angle, work);
        ASSERT_EQ(work, referenceTurn(disc, 80, 80, angle)) << "angle " << angle;
        ASSERT_EQ(work.pixels.data(), buffer) << "a turn must reuse the result's pixels";
    }

    struct Shape {
        int width, height, mx, my;
    };
    const Shape shapes[] = {{161, 163, 80, 82}, {7, 5, 4, 2}, {1, 1, 0, 0}, {40, 30, -50, 90}};
    for (auto [w, h, mx, my] : shapes) {
        const Image odd = noise(w, h, 2);
        // Starts with the wrong size and white pixels, then is reused for each angle: a turn must
        // resize it and also write the black pixels, or leftovers would show.
        Image stale(3, 3, kWhite);
        for (double angle : {0.0, 45.0, 60.0, 90.0, 135.0, 17.25}) {
            RotateBitmapMitte(odd, mx, my, angle, stale);
            ASSERT_EQ(stale, referenceTurn(odd, mx, my, angle)) << w << "x" << h << " angle " << angle;
        }
    }

    // Source and result are one object here, so the reference has to turn the untouched disc.
    Image same = disc;
    RotateBitmapMitte(same, 80, 80, 135, same);
    EXPECT_EQ(same, referenceTurn(disc, 80, 80, 135));
}

TEST(RotationEdges, NonFiniteAnglesAreBlackAnEmptySourceIsNothingAndTheMemoTurnsInPlace) {
    const Image disc = noise(kSide, kSide, 3);
    RotationMemo memo;
    for (double angle : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        // Both start white, so black shows only if the turn really writes it.
        Image direct(kSide, kSide, kWhite), remembered(kSide, kSide, kWhite);
        RotateBitmapMitte(disc, 80, 80, angle, direct);
        memo.turn(disc, 80, 80, angle, remembered);
        EXPECT_EQ(direct, Image(kSide, kSide, 0)) << angle;
        EXPECT_EQ(remembered, Image(kSide, kSide, 0)) << angle;
    }
    Image stale(3, 3, kWhite);
    RotateBitmapMitte(Image(), 1, 1, 45, stale);
    EXPECT_TRUE(stale.empty());
    Image same = disc;
    memo.turn(same, 80, 80, 135, same);
    EXPECT_EQ(same, referenceTurn(disc, 80, 80, 135));
}

}  // namespace
}  // namespace flimm::test
