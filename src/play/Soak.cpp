// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Soak.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "play/BotPlayer.h"
#include "play/SimProgram.h"

namespace flimm {

namespace {

// Plays the program in virtual time with a bot for one seed and judges the game whenever the
// program reports a change. soak() makes one SoakRun, whose run() builds the program, names the
// loop's items, hooks up check() and then pumps the loop. check() compares the game with what it
// saw the time before, updates the report's counts and ends the run by throwing StopRun, which
// run() catches. A failed check first writes the failure text: the game's state, the timers that
// are on, the nested handlers, recent snapshots and the bot's last actions.
struct NamedTimer {
    const char* name;
    Timer MainForm::*timer;
};

// The order here only sets the order of the report's timer list, since namedTimers() sorts by
// address before it hands out ids. The number of entries matters: if it differs from what the main
// window creates, no item gets a name.
constexpr std::array<NamedTimer, 20> kTimers{{
    {"Timer1", &MainForm::Timer1},
    {"TimerScheibe", &MainForm::TimerScheibe},
    {"Uhrzeittimer", &MainForm::Uhrzeittimer},
    {"TimerKugelAuf", &MainForm::TimerKugelAuf},
    {"TimerKugelAb", &MainForm::TimerKugelAb},
    {"Balkentimer", &MainForm::Balkentimer},
    {"TimerAbprallenLulatsch", &MainForm::TimerAbprallenLulatsch},
    {"TimerBallon", &MainForm::TimerBallon},
    {"TimerSpiegel", &MainForm::TimerSpiegel},
    {"TimerAbprallenWinkelRechtsOben", &MainForm::TimerAbprallenWinkelRechtsOben},
    {"TimerPause", &MainForm::TimerPause},
    {"HaengerLoeserTimer", &MainForm::HaengerLoeserTimer},
    {"TimerAblenkungLinksMitte", &MainForm::TimerAblenkungLinksMitte},
    {"TimerAblenkungRechtsMitte", &MainForm::TimerAblenkungRechtsMitte},
    {"TimerAbprallAbKeis1", &MainForm::TimerAbprallAbKeis1},
    {"TimerAbprallAbKeis3", &MainForm::TimerAbprallAbKeis3},
    {"TimerAbprallAbKeis2", &MainForm::TimerAbprallAbKeis2},
    {"TimerAbpraller", &MainForm::TimerAbpraller},
    {"TimerAbprallAuf", &MainForm::TimerAbprallAuf},
    {"MausTimer", &MainForm::MausTimer},
}};

// Hours do not wrap at a day: 3,723,045 ms gives 1:02:03.045 and 90,000,000 ms gives 25:00:00.000.
std::string clockText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3'600'000),
                  static_cast<long long>(ms / 60'000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

// Unwinds the run from wherever the check found it, however deeply the
// game's handlers are nested. Not a std::exception: no handler boundary
// catches it.
struct StopRun {};

// The state after one handler, for the report of a failure.
struct Snapshot {
    std::int64_t at = 0;
    // Kept as an id and turned into a name only when a report is written.
    std::uint64_t item = SimEventLoop::kNoItem;
    int left = 0, top = 0;
    bool visible = false;
    int balls = 0, score = 0;
};

class SoakRun : SimProgram {
public:
    // Only a reference to the options is kept, so they must outlive the run.
    explicit SoakRun(const SoakOptions& options) : options_(options), end_(options.durationMs) {
        report_.seed = options.seed;
        // Any time of day, so the game's reseeds differ from seed to seed.
        desktop.clockBaseMs = static_cast<std::int64_t>(std::mt19937_64(options.seed)() % 86'400'000);
    }

    SoakReport run() {
        try {
            const auto firstItem = loop.itemsCreated();
            build();
            // Must come before the bot and the planted fault add items of their own, and before
            // the fault's name is appended, because it replaces the whole list.
            nameItems(firstItem);
            bot_ = std::make_unique<BotPlayer>(loop, desktop, *program, report_.seed, options_.botPresses);
            // Hooked up only once the bot exists, because check() uses bot_ without testing it.
            program->onChanged = [this] { check(); };
            bot_->start();
            if (options_.plant)
                itemNames_.emplace_back(loop.post(options_.plantAtMs, [this] { options_.plant(*program); }),
                                        "planted fault");
            program->start();
            while (!loop.ending()) loop.waitForEvent();
            // A loop that ends by itself is a failure. A run that holds up leaves through StopRun
            // at its time limit, with the failure text still empty.
            record("the program ended");
        } catch (const StopRun&) {
        } catch (const SimStuck& stuck) {
            record("stuck: " + stuck.what);
        } catch (const std::exception& e) {
            record(std::string("exception outside any handler: ") + e.what());
        }
        // A ball still in play when the run stops counts with the time it has had so far.
        if (inPlay_) report_.longestLifeMs = std::max(report_.longestLifeMs, loop.now() - lifeStart_);
        report_.virtualMs = loop.now();
        return report_;
    }

private:
    void nameItems(std::uint64_t firstItem) {
        itemNames_ = namedTimers(program->MainForm, firstItem, loop.itemsCreated());
    }

    std::string itemName(std::uint64_t item) const {
        for (const auto& [id, name] : itemNames_)
            if (id == item) return name;
        // There is no bot yet if building the program threw, and the report is written all the
        // same.
        if (bot_) {
            auto what = bot_->describe(item);
            if (!what.empty()) return "bot: " + what;
        }
        return item == SimEventLoop::kNoItem ? "start-up" : "input #" + std::to_string(item);
    }

    void check() {
        const auto now = loop.now();
        const auto& form = program->MainForm;
        const auto& ball = form.scene.Kugel;
        // Stored before any check can throw, so the handler that broke a rule is the last one in
        // the report's history.
        history_[next_++ % history_.size()] = {now,          loop.firing(),     ball.Left,       ball.Top,
                                               ball.Visible, form.AnzahlKugeln, form.Punktestand};

        // The first box ends the run, whatever its kind, because boxesSeen_ stays 0.
        if (desktop.boxes.size() > boxesSeen_) {
            const auto& box = desktop.boxes[boxesSeen_];
            fail(box.kind + " box: " + box.text);
        }
        if (form.AnzahlKugeln < 0) fail("ball count below 0: " + std::to_string(form.AnzahlKugeln));
        // Only a drop to exactly 0 while a new game is requested is allowed: 500 to 0 passes then,
        // but 500 to 400 fails with or without the request.
        if (form.Punktestand < score_ && !(form.Punktestand == 0 && form.NeuesSpielAngefordert))
            fail("score fell within a game from " + std::to_string(score_) + " to " + std::to_string(form.Punktestand));
        score_ = form.Punktestand;

        // Counts the change from off to on, so a request that stays set over many handlers is one
        // game.
        if (form.NeuesSpielAngefordert && !requested_) ++report_.games;
        requested_ = form.NeuesSpielAngefordert;

        const bool dialog = program->NeuesSpielDlg.Visible();
        const bool running = form.AnzahlKugeln > 0 && !dialog;
        // A catch is the rise timer going from off to on, so this must be read before rising_ is
        // updated.
        const bool caught = form.TimerKugelAuf.Enabled() && !rising_;
        rising_ = form.TimerKugelAuf.Enabled();
        report_.caught += caught;
        if (!form.TimerKugelAuf.Enabled()) strongRiseCounted_ = false;
        // StarkerStoss may turn on after the rise has begun, so every check during a rise looks
        // again; strongRiseCounted_ keeps one rise from counting twice.
        if (form.TimerKugelAuf.Enabled() && form.StarkerStoss && !bot_->holdsTheButton() && !strongRiseCounted_) {
            ++report_.unaskedStrongRises;
            strongRiseCounted_ = true;
        }
        // Depends on the names from namedTimers(): if that returned none, this count stays 0.
        if (form.StarkerStoss && !strong_ && itemName(loop.firing()) == "HaengerLoeserTimer") ++report_.resolverPushes;
        strong_ = form.StarkerStoss;
        // Taken before balls_ and serve_ are brought up to date, since the stall check below still
        // needs the difference.
        const bool lostOrServed = form.AnzahlKugeln != balls_ || form.KugelZaehler != serve_;

        // One ball's life: from the serve that puts it in play to its loss.
        if (form.AnzahlKugeln < balls_) {
            report_.lost += balls_ - form.AnzahlKugeln;
            endLife(now);
        }
        if (form.KugelZaehler != serve_) {
            endLife(now);
            serving_ = true;
        }
        // The new life starts when the ball is visible and falling in a running game, not when the
        // serve number changed, so the wait in between is left out.
        if (serving_ && running && ball.Visible && form.TimerKugelAb.Enabled()) {
            serving_ = false;
            ++report_.served;
            inPlay_ = true;
            lifeStart_ = now;
        }
        balls_ = form.AnzahlKugeln;
        serve_ = form.KugelZaehler;

        // Restarts the stall clock whenever no game is running, a box is open or something
        // happened to the ball, so only an unbroken standstill adds up.
        if (!running || desktop.boxOpen || caught || lostOrServed || ball.Left != left_ || ball.Top != top_)
            movedAt_ = now;
        left_ = ball.Left;
        top_ = ball.Top;
        report_.longestStillMs = std::max(report_.longestStillMs, now - movedAt_);
        // A standstill of exactly 60,000 ms still passes; 60,001 ms fails.
        if (now - movedAt_ > kStallMs) {
            ++report_.stalls;
            fail("stall: a game runs, but the ball has been neither moved, caught nor lost since " +
                 clockText(movedAt_));
        }

        // Counted and let go, so the record does not grow through a long run.
        for (const auto& sound : desktop.sounds) ++report_.sounds[sound.alias];
        desktop.sounds.clear();
        // Comes last, so a rule broken by the very handler that reaches the time limit is still
        // reported.
        if (now >= end_) throw StopRun{};
    }

    // Clearing inPlay_ makes a second call do nothing, as when one handler both loses a ball and
    // changes the serve number.
    void endLife(std::int64_t now) {
        if (inPlay_) report_.longestLifeMs = std::max(report_.longestLifeMs, now - lifeStart_);
        inPlay_ = false;
    }

    // The report is written before the throw, while the nested handlers it lists are still on the
    // stack.
    [[noreturn]] void fail(const std::string& what) {
        record(what);
        throw StopRun{};
    }

    void record(const std::string& what) {
        std::string text = "seed " + std::to_string(report_.seed) + " at " + clockText(loop.now()) + " (" +
                           std::to_string(loop.now()) + " ms): " + what + "\n";
        if (program) text += state();
        report_.failure = text;
    }

    std::string state() const {
        const auto& form = program->MainForm;
        const auto& s = form.scene;
        // snprintf cuts at 255 characters, so a long item name shortens its line instead of
        // overrunning the buffer.
        char line[256];
        std::string text;
        std::snprintf(line, sizeof line,
                      "  ball Left %d Top %d %s; paddle Left %d Top %d; cursor %d,%d; mirror Left %d\n", s.Kugel.Left,
                      s.Kugel.Top, s.Kugel.Visible ? "shown" : "hidden", s.balken.Left, s.balken.Top, desktop.cursor.x,
                      desktop.cursor.y, s.Spiegel.Left);
        text += line;
        std::snprintf(line, sizeof line,
                      "  balls %d, serve %d, score %d, StarkerStoss %d, DrallLinks %d, DrallRechts %d, "
                      "dialog %s, box %s\n",
                      form.AnzahlKugeln, form.KugelZaehler, form.Punktestand, form.StarkerStoss, form.DrallLinks,
                      form.DrallRechts, program->NeuesSpielDlg.Visible() ? "shown" : "hidden",
                      desktop.boxOpen ? "open" : "none");
        text += line;
        text += "  timers on:";
        for (const auto& t : kTimers) {
            const Timer& timer = form.*t.timer;
            if (timer.Enabled()) text += std::string(" ") + t.name + " (" + std::to_string(timer.Interval()) + ")";
        }
        text += "\n  running, each waiting in a nested loop for the next:";
        for (auto item : loop.firingStack())
            text += (item == loop.firingStack().front() ? " " : " > ") + itemName(item);
        text += "\n  last handlers (time, what ran, then ball Left,Top, balls, score):\n";
        // Early in a run there are fewer than 16 snapshots to show. With next_ at 40, i goes from
        // 24 to 39, which reads slots 24 to 31 and then 0 to 7.
        const std::size_t count = std::min<std::size_t>(next_, kShown);
        for (std::size_t i = next_ - count; i < next_; ++i) {
            const auto& h = history_[i % history_.size()];
            std::snprintf(line, sizeof line, "    %s  %-32s %d,%d%s  %d  %d\n", clockText(h.at).c_str(),
                          itemName(h.item).c_str(), h.left, h.top, h.visible ? "" : " hidden", h.balls, h.score);
            text += line;
        }
        text += "  the bot's last actions:\n";
        // Without a bot an empty list takes its place, so the loop body is skipped.
        for (const auto& a : bot_ ? bot_->recent() : std::deque<BotPlayer::Action>{})
            text += "    " + clockText(a.at) + "  " + a.what + "\n";
        return text;
    }

    static constexpr std::size_t kShown = 16;

    const SoakOptions& options_;
    std::int64_t end_;
    SoakReport report_;
    std::unique_ptr<BotPlayer> bot_;
    std::vector<std::pair<std::uint64_t, std::string>> itemNames_;

    std::array<Snapshot, 32> history_{};
    // Counts all snapshots ever stored and is reduced to a slot only on access, so it also tells
    // how many there are.
    std::size_t next_ = 0;
    std::size_t boxesSeen_ = 0;
    // These hold what the previous check saw; each must be updated only after the comparisons that
    // use it.
    int score_ = 0, balls_ = 0, serve_ = 0, left_ = 0, top_ = 0;
    bool requested_ = false, rising_ = false, serving_ = false, inPlay_ = false;
    bool strong_ = false, strongRiseCounted_ = false;
    std::int64_t lifeStart_ = 0, movedAt_ = 0;
};

}  // namespace

// Timers get the loop's items in the order the main window creates them,
// which is the order of its members: the pause component, then the twenty.
std::vector<std::pair<std::uint64_t, std::string>> namedTimers(const MainForm& form, std::uint64_t firstItem,
                                                               std::uint64_t itemsCreated) {
    std::vector<std::pair<const void*, std::string>> members{{&form.MachPause1, "MachPause1"}};
    for (const auto& t : kTimers) members.emplace_back(&(form.*t.timer), t.name);
    // Members declared later lie at higher addresses, so sorting by address gives the order of
    // creation. With firstItem 5 and itemsCreated 26, the 21 members get ids 5 to 25.
    std::sort(members.begin(), members.end());
    std::vector<std::pair<std::uint64_t, std::string>> names;
    if (itemsCreated - firstItem != members.size()) return names;  // someone else makes timers: ids only
    for (std::size_t i = 0; i < members.size(); ++i) names.emplace_back(firstItem + i, members[i].second);
    return names;
}

SoakReport soak(const SoakOptions& options) {
    // The run is large (the program, its pictures); keep it off the stack.
    auto run = std::make_unique<SoakRun>(options);
    return run->run();
}

}  // namespace flimm
