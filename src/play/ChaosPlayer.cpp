// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/ChaosPlayer.h"

#include <algorithm>
#include <utility>

namespace flimm {

ChaosPlayer::ChaosPlayer(SimEventLoop& loop, ScriptedDesktop& desktop, Program& program, SimDialogView& view,
                         ChaosChecks& checks, std::mt19937& random, bool calm)
    : loop_(loop), desktop_(desktop), program_(program), view_(view), checks_(checks), random_(random), calm_(calm) {
    view_.onShow = [this] {
        boxesAtShow_ = shownBoxes();
        // A window waits for the display before its first paint; the player may be quicker.
        view_.paintDelayMs = !calm_ && chance(50) ? between(1, 40) : 0;
    };
}

int ChaosPlayer::between(int lo, int hi) {
    return lo + static_cast<int>(random_() % static_cast<std::uint32_t>(hi - lo + 1));
}

int ChaosPlayer::pick(std::initializer_list<int> weights) {
    int total = 0;
    for (int w : weights) total += w;
    int at = between(0, total - 1);
    int index = 0;
    for (int w : weights) {
        if (at < w) return index;
        at -= w;
        ++index;
    }
    return index - 1;
}

void ChaosPlayer::note(std::string what) {
    ++inputs_;
    recent_.push_back({loop_.now(), std::move(what)});
    if (recent_.size() > 40) recent_.pop_front();
}

void ChaosPlayer::post(std::int64_t delayMs, std::function<void()> fn, const char* kind) {
    posts_.emplace_back(loop_.post(delayMs, std::move(fn)), kind);
    if (posts_.size() > 64) posts_.pop_front();
}

std::string ChaosPlayer::describe(std::uint64_t item) const {
    for (const auto& [id, kind] : posts_)
        if (id == item) return kind;
    return "";
}

ChaosPlayer::Where ChaosPlayer::where() const {
    const std::size_t boxes = shownBoxes();
    if (program_.NeuesSpielDlg.Visible() && boxes <= boxesAtShow_) return Where::Dialog;
    return boxes > 0 ? Where::Box : Where::Table;
}

bool ChaosPlayer::isOpen(std::size_t box) const {
    // A box hides as soon as it is clicked, though its loop returns only once the waits above it are over.
    const auto& open = desktop_.openBoxes;
    return std::find(open.begin(), open.end(), box) != open.end() &&
           std::find(clicked_.begin(), clicked_.end(), box) == clicked_.end();
}

std::size_t ChaosPlayer::shownBoxes() const {
    return static_cast<std::size_t>(
        std::count_if(desktop_.openBoxes.begin(), desktop_.openBoxes.end(), [this](auto box) { return isOpen(box); }));
}

std::size_t ChaosPlayer::topBox() const {
    const auto& open = desktop_.openBoxes;
    const auto top = std::find_if(open.rbegin(), open.rend(), [this](auto box) { return isOpen(box); });
    return top == open.rend() ? desktop_.boxes.size() : *top;
}

void ChaosPlayer::start() {
    plan();
    post(
        between(0, 500), [this] { act(); }, "chaos");
    if (calm_) return;
    for (auto file : {ChaosChecks::File::Settings, ChaosChecks::File::List})
        if (checks_.broken(file) && chance(70))
            post(
                between(0, 60'000),
                [this, file] {
                    if (!checks_.broken(file)) return;
                    note("put a file back");
                    checks_.restoreFile(file);
                },
                "file back");
    if (chance(35))
        post(
            between(0, 240'000), [this] { breakAFile(); }, "break a file");
}

// The run's way out: how, and at which kind of moment after when.
void ChaosPlayer::plan() {
    const auto now = loop_.now();
    planArmed_ = true;
    if (calm_) {
        planAt_ = now + between(30'000, 60'000);
        planMoment_ = Moment::Serve;
        planWay_ = WayOut::Esc;
    } else {
        const int when = pick({40, 40, 20});
        planAt_ = now + (when == 0   ? between(2'000, 60'000)
                         : when == 1 ? between(60'000, 360'000)
                                     : between(360'000, 900'000));
        // Any time, a serve between balls, the last serve, a game's first
        // serve, a ride, a showing of the dialog, a box, an error box.
        planMoment_ = static_cast<Moment>(pick({20, 15, 10, 10, 10, 15, 10, 10}));
        // Esc, Esc held, P answered Nein, Abbrechen, the session's end, the X server's loss.
        planWay_ = static_cast<WayOut>(pick({25, 15, 15, 20, 20, 5}));
    }
    if (planMoment_ == Moment::Any) {
        post(
            planAt_ - now, [this] { wayOut(); }, "way out");
        planArmed_ = false;
        return;
    }
    // The moment may never come: then anywhere.
    post(
        planAt_ - now + 300'000,
        [this] {
            if (!planArmed_) return;
            planArmed_ = false;
            wayOut();
        },
        "way out");
}

void ChaosPlayer::moment(Moment moment, std::int64_t windowMs) {
    if (planArmed_ && moment == planMoment_ && loop_.now() >= planAt_) {
        planArmed_ = false;
        // A calm end leaves the serve half a second to wait on.
        if (calm_) windowMs = std::min<std::int64_t>(windowMs, 3000);
        post(
            between(0, static_cast<int>(windowMs)), [this] { wayOut(); }, "way out");
        return;
    }
    if (calm_ || !chance(20)) return;
    for (int i = between(1, 3); i > 0; --i)
        post(
            between(0, static_cast<int>(windowMs)),
            [this] {
                if (!checks_.ending()) anything(false);
            },
            "chaos");
}

void ChaosPlayer::observe() {
    const bool shown = program_.NeuesSpielDlg.Visible();
    if (dialogShown_ && !shown) dialogHiddenAt_ = loop_.now();
    dialogShown_ = shown;
    // Every box gets its answer, at a random later moment.
    for (; boxesSeen_ < desktop_.boxes.size(); ++boxesSeen_) {
        const std::size_t box = boxesSeen_;
        if (!isOpen(box)) continue;
        const int delay = pick({70, 20, 10}) == 0 ? between(100, 3000)
                          : chance(67)            ? between(3000, 15'000)
                                                  : between(15'000, 60'000);
        post(
            delay, [this, box] { answer(box); }, "answer");
        if (!checks_.ending()) moment(desktop_.boxes[box].kind == "error" ? Moment::ErrorBox : Moment::Box, 400);
    }
    if (checks_.ending()) {
        if (!std::exchange(tailStarted_, true) && !calm_)
            post(
                between(0, 50), [this] { tail(); }, "chaos after the end");
        return;
    }
    const auto& form = program_.MainForm;
    if (form.KugelZaehler != serves_) {
        serves_ = form.KugelZaehler;
        if (form.NeuesSpielAngefordert)
            moment(Moment::StartingServe, 500);
        else if (!form.ErsterStart)
            moment(form.AnzahlKugeln == 0 ? Moment::LastServe : Moment::Serve, 3500);
    }
    const bool riding = form.scene.Tunnelfahrt.Visible;
    if (riding && !riding_) moment(Moment::Ride, 150);
    riding_ = riding;
    if (view_.showings != showings_) {
        showings_ = view_.showings;
        // Before the showing has set itself up, or while it shows.
        moment(Moment::Showing, chance(50) ? view_.paintDelayMs : 2000);
    }
}

void ChaosPlayer::wayOut() {
    if (checks_.ending()) return;
    // The end's own record or save fails now and then.
    if (!calm_ && chance(30)) breakAFile();
    switch (planWay_) {
        case WayOut::Esc: escape("Esc"); break;
        case WayOut::HeldEsc: heldEscape(); break;
        case WayOut::PauseNo:
            if (where() == Where::Table) {
                pauseNo_ = true;
                pauseKey();
            } else {
                escape("Esc");
            }
            break;
        case WayOut::Click:
            if (where() == Where::Dialog)
                cancel("Abbrechen");
            else
                escape("Esc");
            break;
        case WayOut::Session: sessionEnd(); break;
        case WayOut::Display: displayLoss(); break;
    }
    // Esc may have met a box, which it only answered: try again soon.
    post(
        between(300, 3000),
        [this] {
            if (checks_.ending() || planArmed_) return;
            planWay_ = WayOut::Esc;
            wayOut();
        },
        "way out");
}

void ChaosPlayer::act() {
    if (checks_.ending()) return;
    anything(false);
    const Where now = where();
    post(
        now == Where::Table    ? between(300, 4000)
        : now == Where::Dialog ? between(80, 1500)
                               : between(100, 2500),
        [this] { act(); }, "chaos");
}

void ChaosPlayer::tail() {
    anything(true);
    post(
        between(5, 250), [this] { tail(); }, "chaos after the end");
}

void ChaosPlayer::anything(bool tail) {
    // A click may be on its way to the dialog as it hides, and still reach it.
    if (where() == Where::Table && loop_.now() - dialogHiddenAt_ <= 30 && chance(50)) {
        note("on its way to the dialog as it hid:");
        dialogInput(tail);
        return;
    }
    switch (where()) {
        case Where::Box: boxInput(tail); break;
        case Where::Dialog: dialogInput(tail); break;
        case Where::Table: tableInput(tail); break;
    }
}

}  // namespace flimm
