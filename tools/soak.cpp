// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the game with a bot for hours of virtual time per seed and checks
// it after every handler. A failing seed replays exactly with the same seed.
//
//   soak --seed N [--hours H] [--no-press]
//   soak --seeds A-B [--hours H] [--no-press]
//   soak --chaos (--seed N | --seeds A-B) [--hours H] [--keep-going]
//
// With --no-press the bot never presses the button: every strong rise is one
// nobody asked for. With --chaos a second player does anything a player can
// at random moments and ends each run in one of its ways; runs follow each
// other in one directory, and the checks follow every game into the lists,
// the files and the end of its run. With --keep-going a finding ends only
// its run, and the soak counts the findings by kind.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "play/ChaosSoak.h"
#include "play/Soak.h"

namespace {

// Returning the status lets callers write return usage(). The 2 keeps a bad command line apart
// from the 1 that a failed seed gives and the 0 of a run without failures.
int usage() {
    std::fprintf(stderr, "usage: soak [--chaos [--keep-going]] (--seed N | --seeds A-B) [--hours H] [--no-press]\n");
    return 2;
}

// Accepts decimal text that fits 32 bits and is used up to its last character, so "12x" is
// refused. The seed is written only on success, and a refused text leaves the caller's value as it
// was.
bool parseSeed(const std::string& text, std::uint32_t& seed) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // Empty text needs its own test: strtoul stops at once on the terminating zero, which would
    // otherwise pass as a fully read 0.
    if (text.empty() || *end != '\0' || value > UINT32_MAX) return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

// The chaos player's soak: one line per seed, a failure with its steps.
// A finding's kind: its text without the names, numbers and places in it.
std::string kindOf(const std::string& finding) {
    // Only what follows the first "): " counts towards the kind; what stands before it differs
    // from finding to finding and would split one kind into many.
    std::string text = finding.substr(finding.find("): ") + 3), kind;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        // Digits and quoted stretches go, along with the quotes themselves, while other
        // punctuation and blanks stay. The text ball "Kugel" at 12,40 becomes ball, two blanks,
        // at, a blank and a comma, the same as for another name and place.
        if (!quoted && c != '"' && !(c >= '0' && c <= '9')) kind += c;
    }
    return kind;
}

// Runs the seeds one after another, prints each report as it comes and adds it to the totals for
// the summary. The result is the program's exit status.
int chaos(std::uint32_t first, std::uint32_t last, std::int64_t durationMs, bool keepGoing) {
    std::map<std::string, std::pair<int, std::string>> kinds;  // how often, and the first seed
    int failed = 0, runs = 0, started = 0, over = 0, ended = 0, inputs = 0, boxes = 0, errors = 0;
    std::int64_t virtualMs = 0, longestEnd = 0;
    std::map<std::string, int> ends, lines;
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    // The counter is wider than the seeds. With last at 4294967295 a 32-bit counter would wrap to
    // 0 after it and the loop would never end.
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        const auto started_at = std::chrono::steady_clock::now();
        flimm::ChaosOptions options;
        options.seed = static_cast<std::uint32_t>(seed);
        options.durationMs = durationMs;
        options.keepGoing = keepGoing;
        const auto report = flimm::chaosSoak(options);
        for (const auto& finding : report.findings) {
            // The map creates a missing kind with count 0, and the reference binding makes the
            // changes below land in the map itself.
            auto& [count, example] = kinds[kindOf(finding)];
            // Only the first finding of a kind leaves its example, cut before ", at "; a text
            // without that mark is kept whole.
            if (count++ == 0) example = finding.substr(0, finding.find(", at "));
        }
        const auto& f = report.figures;
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_at).count();
        std::printf(
            "seed %llu: %s %.3f h, %d runs, %d games (%d over, %d ended with their run), %d inputs, %d boxes "
            "(%d errors), %d opened, longest end %.2f s, %.2f s real\n",
            static_cast<unsigned long long>(seed), report.failure.empty() ? "ok" : "FAILED",
            static_cast<double>(report.virtualMs) / 3'600'000.0, report.runs, f.gamesStarted, f.gamesOver, f.gamesEnded,
            report.inputs, f.boxes, f.errorBoxes, f.opened, static_cast<double>(f.longestEndMs) / 1000.0, real);
        // With keepGoing the findings are listed one per line. Otherwise the failure text is
        // followed by the command that replays this seed, with the duration turned back from
        // milliseconds into hours.
        if (keepGoing) {
            for (const auto& finding : report.findings) std::printf("  %s\n", finding.c_str());
        } else if (!report.failure.empty()) {
            std::printf("%s  replay: soak --chaos --seed %llu --hours %g\n", report.failure.c_str(),
                        static_cast<unsigned long long>(seed), static_cast<double>(durationMs) / 3'600'000.0);
        }
        // Output to a pipe or file is buffered, so without the flush a long soak would show
        // nothing for many seeds, and a crash would lose the lines already printed.
        std::fflush(stdout);
        // The comparison counts as 0 or 1, so a seed adds at most one failure however many
        // findings it has.
        failed += !report.failure.empty();
        runs += report.runs;
        started += f.gamesStarted;
        over += f.gamesOver;
        ended += f.gamesEnded;
        inputs += report.inputs;
        boxes += f.boxes;
        errors += f.errorBoxes;
        // This one is a maximum over the seeds, not a sum like its neighbours.
        longestEnd = std::max(longestEnd, f.longestEndMs);
        for (const auto& [how, count] : f.ends) ends[how] += count;
        for (const auto& [line, count] : f.displayLines) lines[line] += count;
        virtualMs += report.virtualMs;
    }
    const double virtualHours = static_cast<double>(virtualMs) / 3'600'000.0;
    // std::clock counts the processor time of this process, so waiting for other programs does not
    // enter it, unlike the wall clock below.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf(
        "%llu seeds, %d failed: %.3f virtual h, %d runs, %d games (%d over, %d ended with their run), "
        "%d inputs, %d boxes (%d errors), longest end %.2f s\n",
        static_cast<unsigned long long>(last - first + 1ull), failed, virtualHours, runs, started, over, ended, inputs,
        boxes, errors, static_cast<double>(longestEnd) / 1000.0);
    std::printf("runs ended by:");
    for (const auto& [how, count] : ends) std::printf(" %s %d;", how.c_str(), count);
    std::printf("\n");
    for (const auto& [line, count] : lines) std::printf("X server lost, %d times: %s\n", count, line.c_str());
    for (const auto& [kind, seen] : kinds)
        std::printf("found %d times (first: %s): %s\n", seen.first, seen.second.c_str(), kind.c_str());
    std::printf("speed: %.2f virtual h per real s; per processor second %.2f h, %.0f x real time\n",
                virtualHours / realSeconds, virtualHours / cpuSeconds, virtualHours * 3600.0 / cpuSeconds);
    // The status follows the seeds whose report carries a failure text; the tally of kinds has no
    // part in it.
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments seed 1 is played for one virtual hour, with the bot pressing.
    std::uint32_t first = 1, last = 1;
    double hours = 1.0;
    bool presses = true;
    bool chaosMode = false, keepGoing = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-press") {
            presses = false;
            continue;
        }
        // Flags without a value are dealt with before the check below, so they may stand last on
        // the command line.
        if (arg == "--chaos" || arg == "--keep-going") {
            (arg == "--chaos" ? chaosMode : keepGoing) = true;
            continue;
        }
        // From here each option needs a value. An unknown word ends in the usage text too, either
        // here or in the last branch.
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--seed") {
            if (!parseSeed(value, first)) return usage();
            last = first;
        } else if (arg == "--seeds") {
            // The first dash divides the range: "3-7" gives first 3 and last 7. A missing dash, an
            // empty side and a falling range such as "7-3" are refused.
            const auto dash = value.find('-');
            if (dash == std::string::npos || !parseSeed(value.substr(0, dash), first) ||
                !parseSeed(value.substr(dash + 1), last) || last < first)
                return usage();
        } else if (arg == "--hours") {
            char* end = nullptr;
            hours = std::strtod(value.c_str(), &end);
            // Written as a negation so that NaN, for which each comparison is false, is refused
            // along with zero and negative values. Empty text reads as 0 and falls here too.
            if (*end != '\0' || !(hours > 0)) return usage();
        } else {
            return usage();
        }
    }
    // Both soaks take virtual milliseconds: 0.5 hours become 1,800,000.
    const auto durationMs = static_cast<std::int64_t>(hours * 3'600'000.0);
    // The chaos soak has its own loop and summary, and the setting from --no-press is not handed
    // to it.
    if (chaosMode) return chaos(first, last, durationMs, keepGoing);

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
        // Rates use the virtual time the report gives, not the time asked for: 6 rises in 2
        // virtual hours print as 3.0 per hour.
        const double runHours = static_cast<double>(report.virtualMs) / 3'600'000.0;
        std::printf(
            "  strong rises while the button was up: %d (%.1f per hour); hang resolver's pushes: %d (%.1f "
            "per hour)\n",
            report.unaskedStrongRises, report.unaskedStrongRises / runHours, report.resolverPushes,
            report.resolverPushes / runHours);
        std::printf("  sounds:");
        for (const auto& [alias, count] : report.sounds) std::printf(" %s %d", alias.c_str(), count);
        std::printf("\n");
        // The text goes through "%s" because a percent sign in it would otherwise be read as a
        // format.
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
        // Sums the time spent inside the soak calls, so printing between seeds is left out of the
        // speed.
        realSeconds += real;
    }
    const double virtualHours = static_cast<double>(virtualMs) / 3'600'000.0;
    // On a shared machine the processor time tells more than the wall clock.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("%llu seeds, %d failed: %d games, %d balls served, %d lost, %d stalls\n",
                static_cast<unsigned long long>(last - first + 1ull), failed, games, served, lost, stalls);
    // Total events over total hours, so longer runs weigh more: 4 rises in 1 hour and none in 3
    // give 1.0 per hour, where the mean of the two rates would be 2.0.
    std::printf("strong rises while the button was up: %.1f per hour; hang resolver's pushes: %.1f per hour\n",
                unasked / virtualHours, pushes / virtualHours);
    // Two virtual hours played in 10 real seconds show as 0.20 h per second and 720 x real time.
    std::printf(
        "speed: %.2f virtual h per real s, %.0f x real time (%.3f h in %.2f s); per processor second "
        "%.2f h, %.0f x\n",
        virtualHours / realSeconds, virtualHours * 3600.0 / realSeconds, virtualHours, realSeconds,
        virtualHours / cpuSeconds, virtualHours * 3600.0 / cpuSeconds);
    return failed ? 1 : 0;
}
