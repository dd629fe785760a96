// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "game/Program.h"
#include "sim/ScriptedDesktop.h"
#include "sim/SimEventLoop.h"

namespace {

using namespace flimm;

struct PlainPictures : Pictures {
    Image load(const std::string&, int width, int height) override { return Image(width, height, rgb(90, 90, 90)); }
};

// One call of the collision scan with the ball at (left, top), as its timer
// makes it 100 times a second.
void BM_Scan(benchmark::State& state) {
    SimEventLoop loop;
    ScriptedDesktop desktop(loop);
    PlainPictures pictures;
    Program program(loop, desktop, pictures, "/nonexistent", "about:blank");
    MainForm& game = program.MainForm;
    const int left = static_cast<int>(state.range(0)), top = static_cast<int>(state.range(1));
    for (auto _ : state) {
        game.scene.Kugel.Left = left;
        game.scene.Kugel.Top = top;
        game.TimerAbprallerTimer();
        benchmark::DoNotOptimize(game.Punktestand);
    }
}
// Nowhere (the ball's start place), bumper 3 with the left slope, the zone below bumper 1.
BENCHMARK(BM_Scan)->Args({386, 234})->Args({500, 580})->Args({604, 360})->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
