// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/ChaosSoak.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "play/BotPlayer.h"
#include "play/ChaosPlayer.h"
#include "play/SimDialogView.h"
#include "play/Soak.h"
#include "sim/SyntheticPictures.h"
#include "sim/TempDir.h"

namespace flimm {

namespace {

// The soak's time is up: unwinds the run from any depth. Not a std::exception.
struct TimeUp {};

// Hours are not wrapped and the other parts are padded: 3,723,004 ms gives 1:02:03.004.
std::string clockText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3'600'000),
                  static_cast<long long>(ms / 60'000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

// One run: the program as it is started, on a loop of its own.
struct Run {
    explicit Run(const std::string& directory)
        : program(std::make_unique<Program>(loop, desktop, pictures, directory, "about:flimmsrund")),
          view(loop, program->NeuesSpielDlg) {
        program->NeuesSpielDlg.setView(view);
    }
    // The order of these members matters. The program and the view are built from references to
    // the ones above them, and destruction runs backwards, so the loop goes last.
    SimEventLoop loop;
    ScriptedDesktop desktop{loop};
    SyntheticPictures pictures;
    std::unique_ptr<Program> program;
    SimDialogView view;
};

// Plays run after run until the virtual time is used up or a failure stops it. Each run gets a
// fresh program and loop, while the directory, the generator and the checks carry over, so a later
// run starts with the files the earlier one left.
class ChaosRun {
public:
    // The comma expression writes the files before checks_ receives the path. It relies on dir_
    // being declared ahead of checks_.
    explicit ChaosRun(const ChaosOptions& options)
        : options_(options), random_(options.seed), checks_((prepare(), dir_.path)) {
        report_.seed = options.seed;
        // Drawn from a generator of its own, so random_ is not advanced. The result lies within
        // one day.
        clockBaseMs_ = static_cast<std::int64_t>(std::mt19937_64(options.seed)() % 86'400'000);
    }

    ChaosReport run() {
        while (total_ < options_.durationMs && (options_.keepGoing || report_.failure.empty())) once();
        report_.virtualMs = std::min(total_, options_.durationMs);  // the last handler may end past it
        report_.figures = checks_.figures();
        return report_;
    }

private:
    // Files a player has from earlier evenings.
    void prepare() {
        // Binary mode keeps the line ends exactly as written; text mode on Windows would add a
        // second \r.
        std::ofstream(dir_.path / "Punkte.txt", std::ios::binary)
            << "1.000          Ute\r\n2.500          Jürgen\r\n0          Ida\r\n";
        std::ofstream(dir_.path / "flimmsen.ini", std::ios::binary)
            << "[Einstellungen]\r\nHoechstePunktzahl=5000           Ute\r\n";
    }

    void once() {
        ++report_.runs;
        const auto help = dir_.path / "Flimmsrund-Hilfe.pdf";
        if (random_() % 2)
            std::ofstream(help) << "%PDF-1.4\n";
        else
            std::filesystem::remove(help);

        Run r(dir_.str());
        // The clock goes on where the last run stopped, so the runs follow each other in time
        // although each loop starts afresh.
        r.desktop.clockBaseMs = clockBaseMs_ + total_;
        const auto timers = namedTimers(r.program->MainForm, 0, r.loop.itemsCreated());
        // Items numbered below this were made while the program was built; the bot's and the
        // player's come later. The hook below uses the border to tell timers from inputs.
        const auto firstInput = r.loop.itemsCreated();
        BotPlayer bot(r.loop, r.desktop, *r.program, static_cast<std::uint32_t>(random_()));
        bot.leaveTheDialog();
        ChaosPlayer chaos(r.loop, r.desktop, *r.program, r.view, checks_, random_, options_.calm);
        checks_.beginRun(*r.program, r.view, r.desktop, r.loop);
        const bool first = report_.runs == 1;
        // Says that the fault has been posted in this run, whereas planted_ says that it has fired
        // at some point in the soak.
        bool planted = false;
        std::uint64_t plantItem = SimEventLoop::kNoItem;
        const auto plant = [&](std::int64_t delay) {
            planted = true;
            plantItem = r.loop.post(delay, [&] {
                planted_ = true;
                options_.plant(*r.program, r.desktop);
            });
        };
        // The checks look first, so a violation is reported before the player reacts to the new
        // state and posts more inputs.
        r.program->onChanged = [&] {
            const auto item = r.loop.firing();
            // Neither a timer nor the bot's steering changes the lists or the files.
            checks_.afterHandler(item >= firstInput && item != SimEventLoop::kNoItem && !bot.runs(item));
            chaos.observe();
            if (first && options_.plant && !planted && options_.plantAfterEndMs >= 0 && checks_.ending())
                plant(options_.plantAfterEndMs);
            // Thrown from inside a handler, it leaves all nested waits at once; once() catches it
            // and reports nothing.
            if (total_ + r.loop.now() >= options_.durationMs) throw TimeUp{};
        };
        // plantAtMs counts from the start of the soak, the loop from the start of the run: 90,000
        // with 60,000 already played posts at 30,000. If the run ends before that, the next one
        // posts it again.
        if (options_.plant && !planted_ && options_.plantAfterEndMs < 0 && options_.plantAtMs >= total_)
            plant(options_.plantAtMs - total_);
        bot.start();
        chaos.start();
        r.program->start();

        const auto name = [&](std::uint64_t item) -> std::string {
            for (const auto& [id, timer] : timers)
                if (id == item) return timer;
            if (item == plantItem) return "planted fault";
            if (auto what = chaos.describe(item); !what.empty()) return "player: " + what;
            if (auto what = bot.describe(item); !what.empty()) return "bot: " + what;
            return item == SimEventLoop::kNoItem ? "start-up" : "input #" + std::to_string(item);
        };
        const auto stack = [&] {
            std::string text;
            // Puts the outermost handler first, as in " a > b", where a waits for b.
            for (auto item : r.loop.firingStack())
                text += (item == r.loop.firingStack().front() ? " " : " > ") + name(item);
            return text;
        };
        checks_.describeWhere = stack;
        const auto fail = [&](const std::string& what, const std::string& where) {
            std::string text = "seed " + std::to_string(options_.seed) + ", run " + std::to_string(report_.runs) +
                               ", at " + clockText(total_ + r.loop.now()) + " of the soak (" +
                               std::to_string(r.loop.now()) + " ms into the run): " + what + "\n";
            text += checks_.state();
            const auto& form = r.program->MainForm;
            const auto& ball = form.scene.Kugel;
            char line[256];
            std::snprintf(line, sizeof line,
                          "  program: ball %d,%d %s, balls %d, serve %d, score %s, player \"%s\", dialog %s, "
                          "boxes open %zu\n",
                          ball.Left, ball.Top, ball.Visible ? "shown" : "hidden", form.AnzahlKugeln, form.KugelZaehler,
                          form.scene.PunktestandLabel.Caption.c_str(), form.SpielerName.c_str(),
                          r.program->NeuesSpielDlg.Visible() ? "shown" : "hidden", r.desktop.openBoxes.size());
            text += line;
            text += "  running, each waiting in a nested loop for the next:" + where;
            text += "\n  the player's last inputs (ms into the run):\n";
            for (const auto& step : chaos.recent()) text += "    " + std::to_string(step.at) + "  " + step.what + "\n";
            text += "  the last boxes:\n";
            const auto& boxes = r.desktop.boxes;
            // Shows at most six: with 10 boxes it starts at index 4. The test keeps the unsigned
            // subtraction from wrapping when there are fewer.
            for (std::size_t i = boxes.size() > 6 ? boxes.size() - 6 : 0; i < boxes.size(); ++i)
                text += "    " + std::to_string(boxes[i].at) + "  box " + std::to_string(i) + ", " + boxes[i].kind +
                        ": " + boxes[i].text + "\n";
            // The scratch directory's name differs from run to run.
            for (auto at = text.find(dir_.str()); at != std::string::npos; at = text.find(dir_.str()))
                text.erase(at, dir_.str().size());
            // The first line of the text, up to the \n after what, serves as the short finding.
            report_.findings.push_back(text.substr(0, text.find('\n')));
            if (report_.failure.empty()) report_.failure = text;
            // Without keepGoing the loop in run() stops after this failure, so only a soak that
            // goes on has to bring the checks back in step.
            if (options_.keepGoing) checks_.resync();
        };
        try {
            // Two levels, because programEnded() and displayLost() can find violations too. An
            // exception thrown in a catch block is not caught by its sibling blocks, only by the
            // outer try.
            try {
                while (!r.loop.ending()) r.loop.waitForEvent();
                checks_.programEnded();
            } catch (const DisplayLost& lost) {
                checks_.displayLost(lost.line);
            }
        } catch (const ChaosViolation& violation) {
            // The violation brings its own stack text, since by now unwinding has left the
            // handlers it was found in.
            fail(violation.what, violation.where);
        } catch (const TimeUp&) {
        } catch (const SimStuck& stuck) {
            fail("stuck: " + stuck.what, "");
        } catch (const std::exception& e) {
            fail(std::string("exception outside any handler: ") + e.what(), "");
        }
        // The function refers to locals of this run, while checks_ lives on into the next, so it
        // must be cleared before they go.
        checks_.describeWhere = nullptr;
        report_.inputs += chaos.inputs();
        // Reached after a failure as well, so the time of a broken run counts and the soak still
        // comes to its end.
        total_ += r.loop.now();
    }

    const ChaosOptions& options_;
    TempDir dir_;
    std::mt19937 random_;
    ChaosChecks checks_;
    ChaosReport report_;
    std::int64_t clockBaseMs_ = 0;
    std::int64_t total_ = 0;
    bool planted_ = false;
};

}  // namespace

// ChaosRun keeps a reference to the options, which stay alive for the length of this call.
ChaosReport chaosSoak(const ChaosOptions& options) { return ChaosRun(options).run(); }

}  // namespace flimm
