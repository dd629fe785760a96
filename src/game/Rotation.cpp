#include "game/Rotation.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace flimm {

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

// Adding and removing 1.5 · 2^52 rounds a double to an integer, ties to even.
static_assert(FLT_EVAL_METHOD == 0, "the rounding trick needs doubles evaluated as doubles");
constexpr double kRoundingShift = 6755399441055744.0;

// The turn is defined in extended precision, which is slow per pixel. A
// double result farther than this from a half rounds the same way (its error
// is below 2^-31 while |u|, |v| stay below 2^20); the rest take the slow path.
constexpr double kSafeDistance = 0.5 - 1.0 / (1 << 20);
constexpr std::int64_t kFastLimit = std::int64_t{1} << 20;

std::int64_t roundExtended(std::int64_t a, double ca, std::int64_t b, double cb, bool subtract) {
    const long double x = static_cast<long double>(a) * ca, y = static_cast<long double>(b) * cb;
    return std::lrint(subtract ? x - y : x + y);
}

}  // namespace

void RotateBitmapMitte(const Image& Quelle, int MitteX, int MitteY, double Winkel, Image& Arbeitsbild) {
    if (&Quelle == &Arbeitsbild) {
        const Image source = Quelle;
        RotateBitmapMitte(source, MitteX, MitteY, Winkel, Arbeitsbild);
        return;
    }
    const int width = Quelle.width, height = Quelle.height;
    if (Arbeitsbild.width != width || Arbeitsbild.height != height || Arbeitsbild.pixels.size() != Quelle.pixels.size())
        Arbeitsbild = Image(width, height);
    if (Quelle.empty()) return;

    const double theta = static_cast<double>(-static_cast<long double>(Winkel) * kPi / 180.0L);
    const double c = static_cast<double>(std::cos(static_cast<long double>(theta)));
    const double s = static_cast<double>(std::sin(static_cast<long double>(theta)));
    if (!std::isfinite(c) || !std::isfinite(s)) {
        Arbeitsbild.pixels.assign(Arbeitsbild.pixels.size(), 0);
        return;
    }

    const auto halfOffset = [](int i, int centre) { return 2 * (std::int64_t{i} - centre) + 1; };
    const bool fast = std::llabs(halfOffset(0, MitteX)) < kFastLimit &&
                      std::llabs(halfOffset(width - 1, MitteX)) < kFastLimit &&
                      std::llabs(halfOffset(0, MitteY)) < kFastLimit &&
                      std::llabs(halfOffset(height - 1, MitteY)) < kFastLimit;

    const Color* source = Quelle.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::int64_t v = halfOffset(y, MitteY);
        const double vs = static_cast<double>(v) * s, vc = static_cast<double>(v) * c;
        Color* out = Arbeitsbild.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::int64_t u = halfOffset(x, MitteX);
            std::int64_t p = 0, q = 0;
            bool settled = false;
            if (fast) {
                const double a = static_cast<double>(u) * c - vs, b = static_cast<double>(u) * s + vc;
                const double ra = (a + kRoundingShift) - kRoundingShift, rb = (b + kRoundingShift) - kRoundingShift;
                if (std::fabs(a - ra) < kSafeDistance && std::fabs(b - rb) < kSafeDistance) {
                    p = static_cast<std::int64_t>(ra);
                    q = static_cast<std::int64_t>(rb);
                    settled = true;
                }
            }
            if (!settled) {
                p = roundExtended(u, c, v, s, true);
                q = roundExtended(u, s, v, c, false);
            }
            const std::int64_t xs = MitteX + p / 2, ys = MitteY + q / 2;
            out[x] = xs >= 0 && xs < width && ys >= 0 && ys < height
                         ? source[static_cast<std::size_t>(ys) * width + static_cast<std::size_t>(xs)]
                         : 0;
        }
    }
}

int discCentre(int size) {
    const int half = size / 2;
    const bool tie = size % 2 != 0;
    return tie && half % 2 != 0 ? half + (size > 0 ? 1 : -1) : half;
}

std::int32_t nextDiscAngle(std::int32_t angle) {
    const std::int64_t next = std::int64_t{angle} + 45;
    // Past the 32-bit range the angle restarts below 360 at the same place in the eight-turn cycle.
    return static_cast<std::int32_t>(next > std::numeric_limits<std::int32_t>::max() ? next % 360 : next);
}

}  // namespace flimm
