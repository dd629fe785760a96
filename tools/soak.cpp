// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the game with a bot for hours of virtual time per seed and checks
// it after every handler. A failing seed replays exactly with the same seed.
//
//   soak --seed N [--hours H] [--no-press]
//   soak --seeds A-B [--hours H] [--no-press]
//
// With --no-press the bot never presses the button: every strong rise is one
// nobody asked for.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "play/Soak.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: soak (--seed N | --seeds A-B) [--hours H] [--no-press]\n");
    return 2;
}

bool parseSeed(const std::string& text, std::uint32_t& seed) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value > UINT32_MAX) return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t first = 1, last = 1;
    double hours = 1.0;
    bool presses = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-press") {
            presses = false;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--seed") {
            if (!parseSeed(value, first)) return usage();
            last = first;
        } else if (arg == "--seeds") {
            const auto dash = value.find('-');
            if (dash == std::string::npos || !parseSeed(value.substr(0, dash), first) ||
                !parseSeed(value.substr(dash + 1), last) || last < first)
                return usage();
        } else if (arg == "--hours") {
            char* end = nullptr;
            hours = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(hours > 0)) return usage();
        } else {
            return usage();
        }
    }
    const auto durationMs = static_cast<std::int64_t>(hours * 3'600'000.0);

    int games = 0, served = 0, lost = 0, stalls = 0, failed = 0, unasked = 0, pushes = 0;
    std::int64_t virtualMs = 0;
    double realSeconds = 0;
    const std::clock_t cpuStart = std::clock();
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        const auto started = std::chrono::steady_clock::now();
        flimm::SoakOptions options;
        options.seed = static_cast<std::uint32_t>(seed);
        options.durationMs = durationMs;
        options.botPresses = presses;
        const auto report = flimm::soak(options);
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf(
            "seed %llu: %s %.3f h, %d games, %d balls served, %d caught, %d lost, %d stalls, "
            "longest ball %.1f s, longest still %.1f s, %.2f s real\n",
            static_cast<unsigned long long>(seed), report.failure.empty() ? "ok" : "FAILED",
            static_cast<double>(report.virtualMs) / 3'600'000.0, report.games, report.served, report.caught,
            report.lost, report.stalls, static_cast<double>(report.longestLifeMs) / 1000.0,
            static_cast<double>(report.longestStillMs) / 1000.0, real);
        const double runHours = static_cast<double>(report.virtualMs) / 3'600'000.0;
        std::printf(
            "  strong rises while the button was up: %d (%.1f per hour); hang resolver's pushes: %d (%.1f "
            "per hour)\n",
            report.unaskedStrongRises, report.unaskedStrongRises / runHours, report.resolverPushes,
            report.resolverPushes / runHours);
        std::printf("  sounds:");
        for (const auto& [alias, count] : report.sounds) std::printf(" %s %d", alias.c_str(), count);
        std::printf("\n");
        if (!report.failure.empty()) std::printf("%s", report.failure.c_str());
        std::fflush(stdout);
        games += report.games;
        served += report.served;
        lost += report.lost;
        stalls += report.stalls;
        unasked += report.unaskedStrongRises;
        pushes += report.resolverPushes;
        failed += !report.failure.empty();
        virtualMs += report.virtualMs;
        realSeconds += real;
    }
    const double virtualHours = static_cast<double>(virtualMs) / 3'600'000.0;
    // On a shared machine the processor time tells more than the wall clock.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("%llu seeds, %d failed: %d games, %d balls served, %d lost, %d stalls\n",
                static_cast<unsigned long long>(last - first + 1ull), failed, games, served, lost, stalls);
    std::printf("strong rises while the button was up: %.1f per hour; hang resolver's pushes: %.1f per hour\n",
                unasked / virtualHours, pushes / virtualHours);
    std::printf(
        "speed: %.2f virtual h per real s, %.0f x real time (%.3f h in %.2f s); per processor second "
        "%.2f h, %.0f x\n",
        virtualHours / realSeconds, virtualHours * 3600.0 / realSeconds, virtualHours, realSeconds,
        virtualHours / cpuSeconds, virtualHours * 3600.0 / cpuSeconds);
    return failed ? 1 : 0;
}
