// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "controls/RoundImage.h"
#include "game/Rotation.h"

namespace {

using namespace flimm;

// One turn of the disc as the game does it once a second: rotate, then draw.
void BM_DiscTurn(benchmark::State& state) {
    Image disc(160, 160);
    std::mt19937 random(1);
    for (auto& pixel : disc.pixels) pixel = random() & 0xFFFFFF;
    RoundImage window("ImageWindow1", 321, 68, 160, 160);
    window.setAutoSize(true);
    window.Round = true;
    window.setPicture(disc);
    Image work(160, 160);
    std::int32_t angle = 0;
    for (auto _ : state) {
        angle = nextDiscAngle(angle);
        RotateBitmapMitte(disc, discCentre(disc.width), discCentre(disc.height), angle, work);
        window.drawOnCanvas(work, 0, 0);
        benchmark::DoNotOptimize(window.shownColorAt(80, 140));
    }
}
BENCHMARK(BM_DiscTurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
