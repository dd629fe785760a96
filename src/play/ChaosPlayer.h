// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/Program.h"
#include "play/ChaosChecks.h"
#include "play/SimDialogView.h"
#include "sim/ScriptedDesktop.h"
#include "sim/SimEventLoop.h"

namespace flimm {

// The X server went away: thrown from the handler that saw it, past every
// handler below, as exit() leaves them. Not a std::exception.
struct DisplayLost {
    std::string line;  // what the program wrote to stderr
};

// A player who does anything the program takes, at random virtual moments
// and also inside pauses, rides, serves, boxes and the dialog's first
// showing: keys (Esc, also held; P with a random answer; Return; letters and
// Tab in the name field), clicks on the table, in the dialog and in its
// boxes, the session's end and the X server's loss. Now and then it puts a
// directory in place of one of the two files, and later the file back.
// Every run ends by a way out drawn at its start; after it the player goes on
// until the program ends. Each input goes where the toolkit delivers it: to
// the box on top, else to the dialog while it shows, else to the table.
// Its choices come from the generator it is given: a seed replays the run.
class ChaosPlayer {
public:
    // calm: only Esc on the table while a serve waits ends the run, nothing
    // follows it, and no file breaks; what an end that was ever right gets right.
    ChaosPlayer(SimEventLoop& loop, ScriptedDesktop& desktop, Program& program, SimDialogView& view,
                ChaosChecks& checks, std::mt19937& random, bool calm);
    ChaosPlayer(const ChaosPlayer&) = delete;
    ChaosPlayer& operator=(const ChaosPlayer&) = delete;

    void start();
    // After every handler: notices the moments worth acting in.
    void observe();

    struct Step {
        std::int64_t at;
        std::string what;
    };
    const std::deque<Step>& recent() const { return recent_; }
    // What the player did in that loop item, or "".
    std::string describe(std::uint64_t item) const;
    int inputs() const { return inputs_; }

private:
    enum class Where { Box, Dialog, Table };
    enum class Moment { Any, Serve, LastServe, StartingServe, Ride, Showing, Box, ErrorBox };
    enum class WayOut { Esc, HeldEsc, PauseNo, Click, Session, Display };

    Where where() const;
    bool isOpen(std::size_t box) const;
    std::size_t shownBoxes() const;
    std::size_t topBox() const;  // the box that takes input

    void plan();
    void moment(Moment moment, std::int64_t windowMs);
    void wayOut();
    void act();
    void tail();
    void anything(bool tail);
    void tableInput(bool tail);
    void dialogInput(bool tail);
    void boxInput(bool tail);

    void escape(const char* how);
    void heldEscape();
    void pauseKey();
    void pressTable();
    void typeIntoName(const std::string& text);
    void backspace();
    void space();
    void pressList();
    void doubleClick();
    void deleteList();
    void cancel(const char* how);
    void answer(std::size_t box);
    void answerTop(bool yes, const char* how);
    bool decide(std::size_t box);
    void sessionEnd();
    void displayLoss();
    void breakAFile();

    int between(int lo, int hi);  // inclusive; the same on every standard library
    bool chance(int percent) { return between(1, 100) <= percent; }
    int pick(std::initializer_list<int> weights);
    void note(std::string what);
    void post(std::int64_t delayMs, std::function<void()> fn, const char* kind);

    SimEventLoop& loop_;
    ScriptedDesktop& desktop_;
    Program& program_;
    SimDialogView& view_;
    ChaosChecks& checks_;
    std::mt19937& random_;
    bool calm_;

    std::int64_t planAt_ = 0;
    Moment planMoment_ = Moment::Any;
    WayOut planWay_ = WayOut::Esc;
    bool planArmed_ = false;
    bool pauseNo_ = false;  // the next pause question is answered Nein
    bool tailStarted_ = false;

    std::size_t boxesAtShow_ = 0;  // boxes open below the dialog's showing
    std::size_t boxesSeen_ = 0;
    std::optional<std::size_t> pauseBox_, deleteBox_;
    std::vector<std::size_t> clicked_;
    int serves_ = 0, showings_ = 0;
    bool riding_ = false;
    bool dialogShown_ = false;
    std::int64_t dialogHiddenAt_ = -1'000'000;
    int inputs_ = 0;

    std::unique_ptr<DialogView> unseen_;  // the dialog's view once the display is gone

    std::deque<Step> recent_;
    std::deque<std::pair<std::uint64_t, const char*>> posts_;
};

}  // namespace flimm
