// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the game's twenty timers, as the table sets them up, on the real Qt
// loop and measures how well the 5 ms and 10 ms ones keep time.
// Usage: timer_bench [seconds]   (exit 1 if they fall short)

#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/Timers.h"
#include "platform/Timer.h"
#include "qt/QtEventLoop.h"

namespace {

using Clock = std::chrono::steady_clock;

// The result also indexes ticks in main, which is filled in table order. A timer missing from the
// table yields the table's size, which ticks.at() there turns into an exception instead of a read
// past the end.
std::size_t indexOf(flimm::Timer flimm::MainForm::*timer) {
    for (std::size_t i = 0; i < std::size(flimm::kTimerDesign); ++i)
        if (flimm::kTimerDesign[i].timer == timer) return i;
    return std::size(flimm::kTimerDesign);
}

// User plus system time of the whole process so far, so only the difference of two calls means
// anything.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Nearest rank without interpolation; the input must be sorted ascending. With 2000 gaps and p =
// 0.99, 0.99 * 1999 + 0.5 = 1979.51, which picks index 1979.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// Prints one timer's figures; true if it kept time well enough.
bool report(const char* name, int intervalMs, const std::vector<Clock::time_point>& ticks, Clock::time_point start,
            double seconds) {
    std::vector<double> gaps;
    // The first gap runs from the start, so a late first tick counts as a long interval.
    Clock::time_point previous = start;
    for (auto t : ticks) {
        gaps.push_back(std::chrono::duration<double, std::milli>(t - previous).count());
        previous = t;
    }
    std::sort(gaps.begin(), gaps.end());
    // 10 s at 5 ms give 2000 nominal ticks, so at least 1980 must arrive and p99 may reach 6 ms.
    const double nominal = seconds * 1000.0 / intervalMs;
    const double share = 100.0 * static_cast<double>(ticks.size()) / nominal;
    const double p50 = percentile(gaps, 0.50), p99 = percentile(gaps, 0.99);
    const double max = gaps.empty() ? 0 : gaps.back();
    std::printf("%-6s ticks %zu of %.0f (%.1f %%)  interval p50 %.2f ms  p99 %.2f ms  max %.2f ms\n", name,
                ticks.size(), nominal, share, p50, p99, max);
    // The share catches lost ticks, p99 uneven ones. Without any ticks p99 is 0, but the share of
    // 0 still fails.
    return share >= 99.0 && p99 <= 1.2 * intervalMs;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    // atof turns text that is no number into 0, which ends here too.
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: timer_bench [seconds]\n");
        return 2;
    }

    flimm::QtEventLoop loop;
    const auto& design = flimm::kTimerDesign;
    constexpr std::size_t count = std::size(flimm::kTimerDesign);
    std::vector<std::vector<Clock::time_point>> ticks(count);
    // Room for a tick every millisecond, so that growing a vector does not disturb the timing
    // being measured.
    for (auto& t : ticks) t.reserve(static_cast<std::size_t>(seconds * 1000) + 16);
    std::vector<std::unique_ptr<flimm::Timer>> timers;
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    // Each callback keeps its own copy of i but refers to ticks, which is declared before timers
    // and so outlives them.
    for (std::size_t i = 0; i < count; ++i)
        timers.push_back(std::make_unique<flimm::Timer>(loop, design[i].interval, design[i].enabled,
                                                        [&ticks, i] { ticks[i].push_back(Clock::now()); }));
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, [&] { loop.endProgram(); });
    loop.run();
    const Clock::time_point end = Clock::now();
    const double cpu = cpuSeconds() - cpuBefore;
    // The time really run, not the time asked for, is the base for the nominal tick count and the
    // processor share.
    const double ran = std::chrono::duration<double>(end - start).count();

    std::printf("platform %s, %.2f s, %zu timers (%zu enabled)\n", qPrintable(QGuiApplication::platformName()), ran,
                count, static_cast<std::size_t>(std::count_if(std::begin(design), std::end(design), [](const auto& t) {
                    return t.enabled;
                })));
    const bool five = report("5 ms", 5, ticks.at(indexOf(&flimm::MainForm::Balkentimer)), start, ran);
    const bool ten = report("10 ms", 10, ticks.at(indexOf(&flimm::MainForm::TimerAbpraller)), start, ran);
    std::printf("cpu    %.3f s over %.2f s (%.1f %% of one core)\n", cpu, ran, 100.0 * cpu / ran);
    // Both reports have already run, so a failing 5 ms timer does not hide the 10 ms figures.
    const bool ok = five && ten;
    std::puts(ok ? "ok" : "FAILED: fewer than 99 % of the ticks or p99 above 1.2 x the interval");
    return ok ? 0 : 1;
}
