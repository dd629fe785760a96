// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "game/Rotation.h"

namespace flimm::test {
namespace {

// Every pixel different, so a pixel taken from a neighbour of the right one shows.
Image noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Image image(width, height);
    for (auto& pixel : image.pixels) pixel = random() & 0xFFFFFF;
    return image;
}

// Turns with the memo and without it, and holds the two results equal.
struct Twin {
    RotationMemo memo;
    Image remembered, fresh;

    void turn(const Image& source, int mx, int my, double angle) {
        memo.turn(source, mx, my, angle, remembered);
        RotateBitmapMitte(source, mx, my, angle, fresh);
        ASSERT_EQ(remembered, fresh) << "angle " << angle;
    }
};

TEST(RotationMemo, TheDiscsTurnsComeBackBitForBit) {
    const Image disc = noise(160, 160, 3);
    Twin twin;
    std::vector<double> angles;
    // From the start, where the cosine and sine of each place still differ in
    // their last bits from one round to the next...
    std::int32_t angle = 0;
    for (int turn = 0; turn < 3000; ++turn) angles.push_back(angle = nextDiscAngle(angle));
    // ...after days of play, where they differ more...
    for (std::int64_t k = 1'000'000 - 40; k <= 1'000'000 + 40; ++k) angles.push_back(45.0 * static_cast<double>(k));
    // ...and across the wrap at the integer limit.
    angle = (std::numeric_limits<std::int32_t>::max() - 45 * 40) / 45 * 45;
    for (int turn = 0; turn < 80; ++turn) angles.push_back(angle = nextDiscAngle(angle));
    for (double a : angles) {
        twin.turn(disc, 80, 80, a);
        if (HasFatalFailure()) return;
    }
    // Thousands of different cosine and sine pairs, one computed turn per place.
    EXPECT_LE(twin.memo.misses(), 16u);
    EXPECT_EQ(twin.memo.hits() + twin.memo.misses(), angles.size());
}

TEST(RotationMemo, AnglesAFullTurnApartAndAnglesOffTheEighthsStayExact) {
    const Image disc = noise(160, 160, 4);
    Twin twin;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> anyAngle(-1e7, 1e7);
    for (int i = 0; i < 60; ++i) {
        const double a = i < 30 ? 45.0 * i : anyAngle(random);
        for (double b : {a, a + 360.0, a - 360.0, a + 720.0, a + 360.0 * 1000}) {
            twin.turn(disc, 80, 80, b);
            if (HasFatalFailure()) return;
        }
    }
    // Each puts one point a hair beside a half, where a close neighbour could round the other way.
    for (double a : {-0x1.65cfb4c59728ep-1, 0x1.d60e0b8670839p+1, -0x1.93d35197bee4ep+2}) {
        for (double b : {a, std::nextafter(a, 1e9), std::nextafter(a, -1e9)}) twin.turn(disc, 80, 80, b);
    }
}

TEST(RotationMemo, ANewSourceOrCentreIsTurnedAfresh) {
    Image disc = noise(160, 160, 5);
    Twin twin;
    for (int round = 0; round < 3; ++round) {
        for (int turn = 1; turn <= 8; ++turn) twin.turn(disc, 80, 80, 45.0 * turn);
        disc.set(80, 140, 0xFFFFFF);  // a marker set between rounds
        disc.set(10 * round, 40, 0x0000FF);
    }
    for (int turn = 1; turn <= 8; ++turn) twin.turn(disc, 81, 79, 45.0 * turn);
    const Image odd = noise(7, 5, 6);
    for (int turn = 1; turn <= 8; ++turn) twin.turn(odd, 4, 2, 45.0 * turn);
    const Image far = noise(40, 30, 7);
    for (int turn = 1; turn <= 8; ++turn) twin.turn(far, -50, 90, 45.0 * turn);
}

}  // namespace
}  // namespace flimm::test
