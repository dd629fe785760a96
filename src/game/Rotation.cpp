// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Rotation.h"

#include <algorithm>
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

// The angle's cosine and sine as the turn defines them; false when they are not finite.
bool turnCosSin(double Winkel, double& c, double& s) {
    const double theta = static_cast<double>(-static_cast<long double>(Winkel) * kPi / 180.0L);
    c = static_cast<double>(std::cos(static_cast<long double>(theta)));
    s = static_cast<double>(std::sin(static_cast<long double>(theta)));
    return std::isfinite(c) && std::isfinite(s);
}

std::int64_t halfOffset(int i, int centre) { return 2 * (std::int64_t{i} - centre) + 1; }

// The largest |u| or |v| of any pixel: how far a turned coordinate moves per unit of cosine or sine.
std::int64_t reach(int width, int height, int MitteX, int MitteY) {
    return std::max({std::llabs(halfOffset(0, MitteX)), std::llabs(halfOffset(width - 1, MitteX)),
                     std::llabs(halfOffset(0, MitteY)), std::llabs(halfOffset(height - 1, MitteY))});
}

// Fills Arbeitsbild, already of Quelle's size. With kMargin, also returns how
// close the nearest turned coordinate came to a rounding boundary (0 when any
// had to be settled in extended precision).
template <bool kMargin>
double turnPixels(const Image& Quelle, int MitteX, int MitteY, double c, double s, Image& Arbeitsbild) {
    const int width = Quelle.width, height = Quelle.height;
    const bool fast = reach(width, height, MitteX, MitteY) < kFastLimit;
    double margin = fast ? 0.5 : 0.0;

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
                const double da = std::fabs(a - ra), db = std::fabs(b - rb);
                if (da < kSafeDistance && db < kSafeDistance) {
                    p = static_cast<std::int64_t>(ra);
                    q = static_cast<std::int64_t>(rb);
                    settled = true;
                    if constexpr (kMargin) margin = std::min(margin, 0.5 - std::max(da, db));
                }
            }
            if (!settled) {
                p = roundExtended(u, c, v, s, true);
                q = roundExtended(u, s, v, c, false);
                if constexpr (kMargin) margin = 0;
            }
            const std::int64_t xs = MitteX + p / 2, ys = MitteY + q / 2;
            out[x] = xs >= 0 && xs < width && ys >= 0 && ys < height
                         ? source[static_cast<std::size_t>(ys) * width + static_cast<std::size_t>(xs)]
                         : 0;
        }
    }
    return margin;
}

// Sizes Arbeitsbild like Quelle, keeping its buffer when it already fits.
void sizeLike(const Image& Quelle, Image& Arbeitsbild) {
    if (Arbeitsbild.width != Quelle.width || Arbeitsbild.height != Quelle.height ||
        Arbeitsbild.pixels.size() != Quelle.pixels.size())
        Arbeitsbild = Image(Quelle.width, Quelle.height);
}

void copyInto(const Image& result, Image& Arbeitsbild) {
    sizeLike(result, Arbeitsbild);
    std::copy(result.pixels.begin(), result.pixels.end(), Arbeitsbild.pixels.begin());
}

// A turned coordinate is off by far less than this from its exact value
// (a few units of 2^-53 of the reach, which stays below 2^20).
constexpr double kEvaluationSlack = 1.0 / (1 << 20);
constexpr std::size_t kMemoEntries = 16;

}  // namespace

void RotateBitmapMitte(const Image& Quelle, int MitteX, int MitteY, double Winkel, Image& Arbeitsbild) {
    if (&Quelle == &Arbeitsbild) {
        const Image source = Quelle;
        RotateBitmapMitte(source, MitteX, MitteY, Winkel, Arbeitsbild);
        return;
    }
    sizeLike(Quelle, Arbeitsbild);
    if (Quelle.empty()) return;
    double c = 0, s = 0;
    if (!turnCosSin(Winkel, c, s)) {
        Arbeitsbild.pixels.assign(Arbeitsbild.pixels.size(), 0);
        return;
    }
    turnPixels<false>(Quelle, MitteX, MitteY, c, s, Arbeitsbild);
}

void RotationMemo::turn(const Image& Quelle, int MitteX, int MitteY, double Winkel, Image& Arbeitsbild) {
    double c = 0, s = 0;
    if (&Quelle == &Arbeitsbild || Quelle.empty() || !turnCosSin(Winkel, c, s)) {
        RotateBitmapMitte(Quelle, MitteX, MitteY, Winkel, Arbeitsbild);
        return;
    }
    if (MitteX != mitteX_ || MitteY != mitteY_ || Quelle != source_) {
        entries_.clear();
        source_ = Quelle;
        mitteX_ = MitteX;
        mitteY_ = MitteY;
    }
    // Every turned coordinate is u·c − v·s or u·s + v·c with |u|, |v| ≤ reach,
    // so it moves by at most reach · (|Δc| + |Δs|) from the remembered one.
    // Staying short of the remembered margin, it rounds to the same whole number.
    const auto far = static_cast<double>(reach(Quelle.width, Quelle.height, MitteX, MitteY));
    ++uses_;
    for (auto& entry : entries_) {
        const bool same = entry.c == c && entry.s == s;
        if (same || far * (std::fabs(c - entry.c) + std::fabs(s - entry.s)) + 2 * kEvaluationSlack < entry.margin) {
            copyInto(entry.result, Arbeitsbild);
            entry.lastUse = uses_;
            ++hits_;
            return;
        }
    }
    ++misses_;
    Entry fresh{c, s, 0, Image(Quelle.width, Quelle.height), uses_};
    fresh.margin = turnPixels<true>(Quelle, MitteX, MitteY, c, s, fresh.result);
    copyInto(fresh.result, Arbeitsbild);
    if (entries_.size() < kMemoEntries) {
        entries_.push_back(std::move(fresh));
    } else {
        auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        *oldest = std::move(fresh);
    }
}

int discCentre(int size) { return static_cast<int>(std::lrint(size / 2.0)); }

std::int32_t nextDiscAngle(std::int32_t angle) {
    const std::int64_t next = std::int64_t{angle} + 45;
    // Past the 32-bit range the angle restarts below 360 at the same place in the eight-turn cycle.
    return static_cast<std::int32_t>(next > std::numeric_limits<std::int32_t>::max() ? next % 360 : next);
}

}  // namespace flimm
