// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/BotPlayer.h"

#include <algorithm>
#include <array>

namespace flimm {

namespace {

// Names with spaces and umlauts, so the two files see more than plain letters.
constexpr std::array<const char*, 6> kNames{"Hans", "Grete", "Jürgen Müller", "  Ida", "Zoë", "Bot"};

}  // namespace

// The generator is seeded here and nothing is queued, so the bot does nothing until start() is
// called.
BotPlayer::BotPlayer(SimEventLoop& loop, ScriptedDesktop& desktop, Program& program, std::uint32_t seed, bool presses)
    : loop_(loop), desktop_(desktop), program_(program), random_(seed), presses_(presses) {}

// Starts two chains that keep themselves going: a cursor step posts the next cursor step, a button
// step the next button step. A second call would run two of each side by side.
void BotPlayer::start() {
    nextSweepAt_ = loop_.now() + between(0, static_cast<int>(kSweepEveryMs));
    post(0, Step::Cursor, "cursor");
    if (presses_) post(between(100, 2000), Step::Button, "button");
}

// Takes the raw mt19937 output modulo the span, because the standard distributions may differ
// between libraries. between(5, 20) computes 5 + r % 16, so 5 to 20. It needs lo <= hi. A call
// uses up one number, so an added or dropped call shifts the later choices of a seed.
int BotPlayer::between(int lo, int hi) {
    return lo + static_cast<int>(random_() % static_cast<std::uint32_t>(hi - lo + 1));
}

bool BotPlayer::dialogUp() const { return program_.NeuesSpielDlg.Visible(); }

void BotPlayer::moveTo(int x, int y) {
    // The pointer cannot leave the rectangle the game confines it to.
    const Rect area = desktop_.clip.value_or(Rect{0, 0, desktop_.screen.width, desktop_.screen.height});
    // std::clamp needs its low bound no greater than its high one, so the area must be at least
    // one pixel wide and high.
    desktop_.cursor = {std::clamp(x, area.left, area.right() - 1), std::clamp(y, area.top, area.bottom() - 1)};
}

// Tags the action with the loop item now firing, which is how describe() finds it again. The 24
// latest are kept.
void BotPlayer::note(std::string what) {
    recent_.push_back({loop_.now(), loop_.firing(), std::move(what)});
    if (recent_.size() > 24) recent_.pop_front();
}

// The id the loop returns is stored beside kind, for describe() and runs(). Just the pointer is
// kept, so kind must be a string literal or live as long as the bot.
void BotPlayer::post(std::int64_t delayMs, Step step, const char* kind) {
    // Small enough for the function's own storage: no allocation per input.
    posts_.emplace_back(loop_.post(delayMs,
                                   [this, step] {
                                       switch (step) {
                                           case Step::Cursor: cursorStep(); break;
                                           case Step::Button: buttonStep(); break;
                                           case Step::Name: typeName(); break;
                                           case Step::Enter: pressEnter(); break;
                                       }
                                   }),
                        kind);
    if (posts_.size() > 64) posts_.pop_front();
}

// A note says more than the kind of input, so notes are searched first. The kind answers for items
// that ran without a note, such as a plain cursor step.
std::string BotPlayer::describe(std::uint64_t item) const {
    for (const auto& action : recent_)
        if (action.item == item) return action.what;
    for (const auto& [id, kind] : posts_)
        if (id == item) return kind;
    return "";
}

bool BotPlayer::runs(std::uint64_t item) const {
    // A running item is among the latest few: each kind of input posts its next when it runs.
    const std::size_t n = posts_.size();
    for (std::size_t i = n > 4 ? n - 4 : 0; i < n; ++i)
        if (posts_[i].first == item) return true;
    return false;
}

// In order of precedence: the dialog, a sweep due to start, a sweep under way, then the current
// mode. Whichever branch runs posts exactly one cursor step, which keeps the chain alive and
// single.
void BotPlayer::cursorStep() {
    if (dialogUp()) {
        dialogStep();
        post(100, Step::Cursor, "cursor");
        return;
    }
    const auto now = loop_.now();
    const auto& ball = program_.MainForm.scene.Kugel;
    const auto& paddle = program_.MainForm.scene.balken;
    if (sweepStep_ == 0 && now >= nextSweepAt_) {
        // From one end of the range to the other, a few pixels per paddle tick.
        const bool rightward = between(0, 1) == 0;
        sweepStep_ = (rightward ? 1 : -1) * between(3, 12);
        lastSweepAt_ = now;
        // Counted from this sweep's start. Even at 3 pixels per 5 ms the 377 pixels take 126
        // steps, about 630 ms, so an undisturbed sweep is over before the shortest gap of 2000 ms.
        nextSweepAt_ = now + between(2000, static_cast<int>(kSweepEveryMs));
        moveTo(rightward ? kSweepFrom : kSweepTo, targetY_);
        note(std::string("sweep ") + (rightward ? "rightward" : "leftward"));
        post(5, Step::Cursor, "cursor");
        return;
    }
    if (sweepStep_ != 0) {
        // The last step lands exactly on the end of the range: from 527 with a step of 5, x is
        // 532, past 529, so the cursor goes to 529 and the sweep stops.
        const int x = desktop_.cursor.x + sweepStep_;
        const bool done = sweepStep_ > 0 ? x >= kSweepTo : x <= kSweepFrom;
        moveTo(done ? (sweepStep_ > 0 ? kSweepTo : kSweepFrom) : x, targetY_);
        if (done) sweepStep_ = 0;
        post(5, Step::Cursor, "cursor");
        return;
    }
    if (now >= modeUntil_) {
        const int pick = between(0, 99);
        // Of the 100 values, 0 to 54 follow the ball, 55 to 84 wander and 85 to 99 keep still.
        mode_ = pick < 55 ? Mode::Follow : pick < 85 ? Mode::Wander : Mode::Still;
        modeUntil_ = now + between(300, 5000);
        offset_ = between(-70, 70);
        speed_ = between(2, 40);
        // Mostly near the paddle; now and then anywhere, where a press may miss it.
        targetY_ = between(0, 4) ? between(640, 700) : between(0, 759);
        targetX_ = between(100, 700);
        note(std::string(mode_ == Mode::Follow   ? "follow the ball"
                         : mode_ == Mode::Wander ? "wander"
                                                 : "keep still") +
             ", offset " + std::to_string(offset_) + ", speed " + std::to_string(speed_) + ", y " +
             std::to_string(targetY_));
    }
    if (mode_ != Mode::Still) {
        // A paddle with its left edge at this target has its centre offset_ pixels from the
        // ball's. Ball at 300 and 20 wide, paddle 100 wide, offset 10: 300 + 10 - 50 + 10 = 270.
        if (mode_ == Mode::Follow) targetX_ = ball.Left + ball.Width / 2 - paddle.Width / 2 + offset_;
        const int x = desktop_.cursor.x;
        const int step = std::clamp(targetX_ - x, -speed_, speed_);
        // The target is reached, so another is drawn; the cursor starts towards it at the next
        // step.
        if (mode_ == Mode::Wander && step == 0) targetX_ = between(100, 700);
        moveTo(x + step, targetY_);
    }
    post(between(5, 20), Step::Cursor, "cursor");
}

void BotPlayer::buttonStep() {
    // Checked before the dialog and the boxes, so a held button is let go even when a window
    // opened during the press.
    if (pressed_) {
        program_.MainForm.mouseRelease(true);
        pressed_ = false;
        note("release");
        post(between(0, 3) ? between(50, 1500) : between(1500, 6000), Step::Button, "button");
        return;
    }
    // A modal window takes the press; the table does not see it.
    if (dialogUp() || desktop_.boxOpen) {
        post(between(100, 1000), Step::Button, "button");
        return;
    }
    const Point at = desktop_.cursor;
    pressed_ = true;
    // Noted before the game sees the press, so a report made from inside its handler can already
    // name it.
    note("press at " + std::to_string(at.x) + "," + std::to_string(at.y));
    program_.MainForm.mousePress(at, true);
    // The delay is how long the button stays down: 5 to 300 ms in four of five cases, otherwise up
    // to 3 seconds.
    post(between(0, 4) ? between(5, 300) : between(300, 3000), Step::Button, "button");
}

// Runs at every look at the open dialog, about every 100 ms. dialogHandled_ lets one name and
// Enter pass at a time; typeName() clears it if the dialog has gone, pressEnter() in either case.
void BotPlayer::dialogStep() {
    if (dialogHandled_ || !startsGames_) return;
    dialogHandled_ = true;
    post(between(100, 2000), Step::Name, "name");
}

void BotPlayer::typeName() {
    if (!dialogUp()) {
        dialogHandled_ = false;
        return;
    }
    std::string name = kNames[static_cast<std::size_t>(between(0, static_cast<int>(kNames.size()) - 1))];
    note("type \"" + name + "\"");
    program_.NeuesSpielDlg.Edit1Change(name);
    post(between(50, 400), Step::Enter, "Enter");
}

void BotPlayer::pressEnter() {
    if (dialogUp()) {
        note("Enter");
        program_.NeuesSpielDlg.Edit1KeyDown(kKeyEnter);
    }
    // Still up (the start failed): the next look at the dialog tries again.
    dialogHandled_ = false;
}

}  // namespace flimm
