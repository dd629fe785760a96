// SPDX-License-Identifier: GPL-3.0-or-later
#include <map>

#include "GameFixture.h"
#include "dialog/Records.h"
#include "play/BotPlayer.h"
#include "play/ChaosSoak.h"
#include "play/Soak.h"

namespace flimm::test {
namespace {

// Runs long simulated stretches of play and checks the reports that come back. Most tests go
// through soakFor or chaosFor, which turn their arguments into an options struct. Some expect an
// empty failure text; others plant a fault through a callback at a given moment and expect the
// text to name it, or run one seed twice and compare the reports. One test drives a BotPlayer on
// the game fixture instead and measures the paddle itself. Times are virtual milliseconds, so 3 *
// 60'000 is three minutes of play.
SoakReport soakFor(std::uint32_t seed, std::int64_t ms, std::function<void(Program&)> plant = {},
                   std::int64_t plantAt = 0) {
    SoakOptions options;
    options.seed = seed;
    options.durationMs = ms;
    options.plant = std::move(plant);
    options.plantAtMs = plantAt;
    return soak(options);
}

TEST(Soak, GamesRunBackToBackWithoutAFinding) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const auto report = soakFor(seed, 3 * 60'000);
        EXPECT_EQ(report.failure, "") << "seed " << seed;
        // A finding cuts a run short, so the full length also shows that the run reached its end.
        EXPECT_EQ(report.virtualMs, 3 * 60'000) << "seed " << seed;
        // Balls were played, caught and lost, and a lost game led to the next.
        EXPECT_GT(report.games, 2) << "seed " << seed;
        EXPECT_GT(report.caught, 0) << "seed " << seed;
        // Not equal, because the last ball may still be in play when the time runs out.
        EXPECT_GE(report.served, report.lost) << "seed " << seed;
        EXPECT_GT(report.longestLifeMs, 0) << "seed " << seed;
    }
}

// Each fault, planted in the middle of a game, is found by its check.
TEST(Soak, TheChecksFindPlantedFaults) {
    struct Case {
        const char* fault;
        std::function<void(Program&)> plant;
        const char* finding;
        bool atOnce;  // found while the planted input still runs or just after
    } cases[] = {
        {"the ball's movers do nothing",
         [](Program& p) {
             // Both timers stay as they are and only lose their handlers, so the game goes on
             // around a ball that stands still.
             p.MainForm.TimerKugelAb.setHandler({});
             p.MainForm.TimerKugelAuf.setHandler({});
         },
         "stall: a game runs, but the ball has been neither moved, caught nor lost since", false},
        {"the score drops", [](Program& p) { p.MainForm.Punktestand -= 1; }, "score fell within a game from", true},
        {"the ball count drops below 0", [](Program& p) { p.MainForm.AnzahlKugeln = -1; }, "ball count below 0: -1",
         true},
        {"a handler fails", [](Program&) { throw RuntimeFailure("E/A-Fehler 5"); }, "error box: E/A-Fehler 5", true},
    };
    for (const auto& c : cases) {
        // Five minutes leave ample room for the slowest check, which needs a minute of standstill
        // before it speaks.
        const auto report = soakFor(1, 5 * 60'000, c.plant, 6000);  // the first game runs by then
        EXPECT_NE(report.failure.find(c.finding), std::string::npos) << c.fault << ":\n" << report.failure;
        EXPECT_NE(report.failure.find("seed 1 at "), std::string::npos) << c.fault;
        if (c.atOnce) {
            EXPECT_LT(report.virtualMs, 6100) << c.fault;
            EXPECT_NE(report.failure.find("planted fault"), std::string::npos) << c.fault << ":\n" << report.failure;
        } else {
            // The last move may lie up to 70 ms before the plant, so with a stall time of 60 s the
            // earliest finding is at 6000 - 70 + 60000 = 65930.
            EXPECT_GT(report.virtualMs, 6000 - 70 + kStallMs) << c.fault;  // 60 s after its last fall tick
            EXPECT_LT(report.virtualMs, 5 * 60'000) << c.fault;
        }
    }
}

TEST(Soak, ASeedReplaysTheSameRunAndFinding) {
    // Planted at 40 s, the stall can be reported from about 100 s on. That leaves some 20 s of the
    // two minutes for a ball that is still rising to turn and need its fall timer.
    const auto plant = [](Program& p) { p.MainForm.TimerKugelAb.setHandler({}); };
    const auto first = soakFor(7, 2 * 60'000, plant, 40'000);
    const auto again = soakFor(7, 2 * 60'000, plant, 40'000);
    // Two runs without a finding would also be equal, so the comparison needs a finding first.
    ASSERT_NE(first.failure, "");
    EXPECT_EQ(again.failure, first.failure);
    EXPECT_EQ(again.virtualMs, first.virtualMs);
    // Comparing the four counts as one vector prints them together when a replay differs.
    EXPECT_EQ((std::vector{again.games, again.served, again.caught, again.lost}),
              (std::vector{first.games, first.served, first.caught, first.lost}));
    EXPECT_EQ(again.longestLifeMs, first.longestLifeMs);
    EXPECT_EQ(again.sounds, first.sounds);
    const auto other = soakFor(8, 2 * 60'000, plant, 40'000);
    EXPECT_NE(other.failure, first.failure);
}

// A ball left still in the paddle's way waits for the bot, which never
// presses: the resolver's push gives it the one strong rise of the run.
TEST(Soak, CountsTheResolversPushesAndTheStrongRisesNobodyAskedFor) {
    SoakOptions options;
    options.seed = 6;  // a bot that comes more than 6 s later
    options.durationMs = 2 * 60'000;
    // Without presses from the bot, a strong rise in this run cannot be one that was asked for.
    options.botPresses = false;
    options.plantAtMs = 6000;
    options.plant = [](Program& p) {
        auto& f = p.MainForm;
        // Fall, rise and rebound are all switched off, so the ball rests at (184, 700) until the
        // paddle comes to it.
        f.TimerKugelAb.setEnabled(false);
        f.TimerKugelAuf.setEnabled(false);
        f.TimerAbprallAuf.setEnabled(false);
        f.scene.Kugel.Left = 184;
        f.scene.Kugel.Top = 700;
    };
    const auto report = soak(options);
    EXPECT_EQ(report.failure, "");
    EXPECT_EQ(report.resolverPushes, 1);
    EXPECT_EQ(report.unaskedStrongRises, 1);
}

using BotTest = GameTest;

// While a game runs the paddle reaches both ends of its range at least
// every 10 s (and the little a sweep takes), so no ball stays out of reach.
TEST_F(BotTest, SweepsThePaddlesWholeRange) {
    BotPlayer bot(loop, desktop, *program, 3);
    // Started before the window shows, so the bot is already there for the first dialog; nothing
    // else in this test begins a game.
    bot.start();
    showMainWindow();
    // Maps each end of the range to the last moment the paddle stood there.
    std::map<int, std::int64_t> lastAt{{BotPlayer::kSweepFrom, 0}, {BotPlayer::kSweepTo, 0}};
    std::int64_t worst = 0;
    int games = 0;
    bool playing = false;
    // The condition serves as a probe: it samples the game and returns false, so the run lasts the
    // full three minutes and its result is of no interest.
    runUntil(
        [&] {
            const bool now = game().Balkentimer.Enabled() && !dialog().Visible();
            // Counts the change from not playing to playing, so a game adds 1 however many samples
            // fall into it.
            games += now && !playing;
            playing = now;
            for (auto& [end, at] : lastAt) {
                // Between games both clocks are kept at the present moment, so time in the dialog
                // does not count as time away from an end.
                if (!playing || scene().balken.Left == end) at = loop.now();
                worst = std::max(worst, loop.now() - at);
            }
            return false;
        },
        3 * 60'000);
    EXPECT_GT(games, 2);  // the bot starts each next game from the dialog
    EXPECT_LE(worst, 10'700);
    // The lower bound guards the measurement itself: a value near 0 would mean that the clocks
    // were reset all the time and the limit above proved nothing.
    EXPECT_GT(worst, 2'000);
}

// There are two ways to time a plant: plantAt counts from the start, plantAfterEnd from the
// beginning of a run's end. The fault table below passes 10 for faults meant for the end and -1
// for the others, which go by plantAt.
ChaosReport chaosFor(std::uint32_t seed, std::int64_t ms, bool calm = false,
                     std::function<void(Program&, Desktop&)> plant = {}, std::int64_t plantAt = 0,
                     std::int64_t plantAfterEnd = -1) {
    ChaosOptions options;
    options.seed = seed;
    options.durationMs = ms;
    options.calm = calm;
    options.plant = std::move(plant);
    options.plantAtMs = plantAt;
    options.plantAfterEndMs = plantAfterEnd;
    return chaosSoak(options);
}

// Runs end by Esc while a serve waits, with nothing after it: every game is
// listed once, and the files follow the lists.
TEST(Chaos, CalmRunsListEveryGameOnce) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        const auto report = chaosFor(seed, 5 * 60'000, true);
        EXPECT_EQ(report.failure, "") << "seed " << seed;
        EXPECT_EQ(report.virtualMs, 5 * 60'000) << "seed " << seed;
        EXPECT_GE(report.runs, 2) << "seed " << seed;
        // at() throws if no run ended this way, which fails the test too; operator[] is not
        // available on a const map.
        EXPECT_GE(report.figures.ends.at("Esc on the table"), 1) << "seed " << seed;
        EXPECT_GT(report.figures.gamesOver, 0) << "seed " << seed;
        EXPECT_EQ(report.figures.gamesEnded, report.runs - 1) << "seed " << seed;  // the last run is cut short
    }
}

TEST(Chaos, AnyInputAtAnyMomentBreaksNothing) {
    std::map<std::string, int> ends;
    int boxes = 0, errors = 0;
    // The figures are summed over all eight seeds, because a single run need not meet every kind
    // of end or an error box.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        const auto report = chaosFor(seed, 10 * 60'000);
        EXPECT_EQ(report.failure, "") << "seed " << seed;
        EXPECT_EQ(report.virtualMs, 10 * 60'000) << "seed " << seed;
        for (const auto& [how, count] : report.figures.ends) ends[how] += count;
        boxes += report.figures.boxes;
        errors += report.figures.errorBoxes;
    }
    // The runs ended in many ways, and boxes and broken files came up.
    EXPECT_GE(ends.size(), 4u);
    // Strictly more boxes than errors means that ordinary boxes came up as well.
    EXPECT_GT(boxes, errors);
    EXPECT_GT(errors, 0);
}

// Each fault, planted in a calm run, is found by its check.
TEST(Chaos, TheChecksFindPlantedFaults) {
    // The file name is appended without a separator, so StartVerzeichnis has to end in one.
    const auto list = [](Program& p) { return p.MainForm.StartVerzeichnis + "Punkte.txt"; };
    struct Case {
        const char* fault;
        std::function<void(Program&, Desktop&)> plant;
        bool atTheEnd;  // else 20 s into the first run
        const char* finding;
    } cases[] = {
        {"a save that writes other rows",
         [&](Program& p, Desktop&) {
             // Changes the file behind the dialog's back, so its lists no longer match what is on
             // disk.
             writeScoreList(list(p), {{"99", "Niemand"}});
         },
         false, "after a save the list on disk differs from the dialog's lists"},
        {"a best score that drops",
         [](Program& p, Desktop&) {
             writeProfileString(p.MainForm.IniDateiName, "Einstellungen", "HoechstePunktzahl", "1  Niemand");
         },
         false, "the best score on disk dropped from 5000 to 1"},
        {"a game listed that never ended", [](Program& p, Desktop&) { p.NeuesSpielDlg.recordAtTop(); }, false,
         "a game that has not ended is listed at the top"},
        {"a list that loses its rows",
         [](Program& p, Desktop&) {
             // Scores and names lie in two parallel lists. Both lose their last entry, so the
             // fault is a missing row and not lists of unequal length.
             p.NeuesSpielDlg.ListBox1.pop_back();
             p.NeuesSpielDlg.ListBox2.pop_back();
         },
         false, "the lists changed in a way no game explains"},
        {"a second record at the end", [](Program& p, Desktop&) { p.NeuesSpielDlg.recordAtEnd(); }, true,
         "the run's end lists a second game"},
        {"a game start during the end", [](Program& p, Desktop&) { p.MainForm.NeuesSpielAngefordert = true; }, true,
         "a game was asked for after the run's end began"},
        {"a serve during the end", [](Program& p, Desktop&) { ++p.MainForm.KugelZaehler; }, true,
         "a serve began after the run's end began"},
        {"a browser opened during the end", [](Program&, Desktop& d) { d.shellOpen("about:flimmsrund"); }, true,
         "opened about:flimmsrund after the run's end began"},
        {"a box during the end", [](Program&, Desktop& d) { d.message("Hallo"); }, true,
         "a message box opened after the run's end began: Hallo"},
        {"an end held past its pause", [](Program& p, Desktop&) { p.MainForm.MachPause1.Pause(5000); }, true,
         "ms after its end began"},
    };
    for (const auto& c : cases) {
        // A calm run brings little input of its own, so the finding can be put down to the plant.
        const auto report = chaosFor(3, 5 * 60'000, true, c.plant, 20'000, c.atTheEnd ? 10 : -1);
        EXPECT_NE(report.failure.find(c.finding), std::string::npos) << c.fault << ":\n" << report.failure;
        // The fault has to be found in the run it was planted in, not in a later one.
        EXPECT_NE(report.failure.find("seed 3, run 1, at "), std::string::npos) << c.fault;
        EXPECT_NE(report.failure.find("planted fault"), std::string::npos) << c.fault << ":\n" << report.failure;
    }
}

TEST(Chaos, ASeedReplaysTheSameRunAndFinding) {
    const auto plant = [](Program& p, Desktop&) { p.NeuesSpielDlg.recordAtTop(); };
    const auto first = chaosFor(5, 10 * 60'000, false, plant, 200'000);
    const auto again = chaosFor(5, 10 * 60'000, false, plant, 200'000);
    ASSERT_NE(first.failure, "");
    EXPECT_EQ(again.failure, first.failure);
    EXPECT_EQ(again.virtualMs, first.virtualMs);
    EXPECT_EQ((std::vector{again.runs, again.inputs, again.figures.gamesStarted, again.figures.boxes}),
              (std::vector{first.runs, first.inputs, first.figures.gamesStarted, first.figures.boxes}));
    // Another seed has to give another finding, or the equality above would say nothing about the
    // seed.
    EXPECT_NE(chaosFor(6, 10 * 60'000, false, plant, 200'000).failure, first.failure);
}

}  // namespace
}  // namespace flimm::test
