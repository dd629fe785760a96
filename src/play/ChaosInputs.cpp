// SPDX-License-Identifier: GPL-3.0-or-later
// The chaos player's inputs, each where the toolkit delivers it.
#include <array>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "play/ChaosPlayer.h"

namespace flimm {

namespace {

// The dialog with no display to show it on.
class NoView : public DialogView {
public:
    // Returns at once instead of waiting in a loop for the player, so a dialog shown after the
    // display is gone cannot hold up the program's way out.
    void execModal() override {}
    void bringToFront() override {}
    void close() override {}
    void refresh() override {}
    void selectRow(int) override {}
    void focusName() override {}
};

// The name field, the lists and the buttons, in tab order: the name field,
// the scores, Liste löschen, Abbrechen, Hilfe, OK, the names.
constexpr int kControls = 7;
// Positions in that order counted from 0, as view_.focus holds them: the name field is 0, and the
// two lists are 1 and 6.
constexpr int kDeleteButton = 2, kCancelButton = 3, kHelpButton = 4, kOkButton = 5;

// Strings rather than chars, because ä, ö and ß each take two bytes in UTF-8; they give
// backspace() something longer than one byte to remove.
constexpr std::array<const char*, 12> kTyped{"a", "e", "n", "s", "H", "Z", "ä", "ö", "ß", "1", " ", "-"};

}  // namespace

// pick never returns a position with weight zero, so with tail false neither Esc, the session's
// end nor the display's loss is drawn here. P still is, 1 time in 18, and its question can be
// answered Nein. The tail's list stops at position 7, so the pointer move in the default branch
// happens only with tail false.
void ChaosPlayer::tableInput(bool tail) {
    auto& form = program_.MainForm;
    const int choice = tail ? pick({30, 6, 6, 3, 3, 6, 8, 1}) : pick({0, 0, 1, 4, 2, 8, 0, 0, 3});
    switch (choice) {
        case 0: escape("Esc"); break;
        case 1: heldEscape(); break;
        case 2: pauseKey(); break;
        case 3: {
            // Any letter but P does nothing on the table.
            const int key = 'A' + between(0, 24);
            // The draw covers 25 letters, and those from P on move up by one: 14 stays 'O', 15
            // gives 'P' and becomes 'Q', 24 gives 'Y' and becomes 'Z'.
            note(std::string("key ") + static_cast<char>(key >= 'P' ? key + 1 : key) + " on the table");
            form.FormKeyDown(key >= 'P' ? key + 1 : key);
            break;
        }
        case 4: note("Return on the table (the table takes no Return)"); break;
        case 5: pressTable(); break;
        case 6: sessionEnd(); break;
        case 7: displayLoss(); break;
        default: {
            const Rect area = desktop_.clip.value_or(Rect{0, 0, desktop_.screen.width, desktop_.screen.height});
            // between includes both ends, hence the minus one. Braces evaluate left to right, so x
            // takes its random number before y with every compiler, which the replay of a seed
            // depends on.
            desktop_.cursor = {between(area.left, area.right() - 1), between(area.top, area.bottom() - 1)};
            note("pointer to " + std::to_string(desktop_.cursor.x) + "," + std::to_string(desktop_.cursor.y));
        }
    }
}

// Also called within 30 ms after the dialog has hidden, so it acts on the dialog without asking
// where(). With tail false the direct cancels have weight zero, but Space can still reach
// Abbrechen when the focus is there.
void ChaosPlayer::dialogInput(bool tail) {
    auto& dialog = program_.NeuesSpielDlg;
    const int choice = tail ? pick({4, 1, 2, 1, 6, 10, 4, 10, 6, 4, 6, 6, 8, 6, 1, 3})
                            : pick({20, 4, 5, 3, 10, 0, 8, 5, 5, 3, 3, 3, 0, 0, 0, 0});
    switch (choice) {
        case 0: typeIntoName(kTyped[static_cast<std::size_t>(between(0, static_cast<int>(kTyped.size()) - 1))]); break;
        case 1: backspace(); break;
        case 2:
            // Wraps from the names at 6 back to the name field at 0.
            view_.focus = (view_.focus + 1) % kControls;
            note("Tab in the dialog (focus " + std::to_string(view_.focus) + ")");
            break;
        case 3: space(); break;
        case 4:
            if (view_.focus != 0) {
                note("Return in the dialog, not in the name field");
                break;
            }
            note("Return in the name field");
            dialog.Edit1KeyDown(kKeyEnter);
            break;
        case 5: cancel("Esc in the dialog"); break;
        case 6: pressList(); break;
        case 7: doubleClick(); break;
        case 8:
            note("OK");
            dialog.Button2Click();
            break;
        case 9: deleteList(); break;
        case 10:
            note("Hilfe");
            dialog.Button1Click();
            view_.focus = 0;  // the dialog takes the name field back once a box closes
            break;
        case 11:
            note("the web strip");
            dialog.Image1Click();
            break;
        case 12: cancel("Abbrechen"); break;
        case 13: sessionEnd(); break;
        case 14: displayLoss(); break;
        default: heldEscape();
    }
}

void ChaosPlayer::boxInput(bool tail) {
    const std::size_t top = topBox();
    // An empty pauseBox_ compares unequal to every index, so no question pending simply gives
    // false.
    const bool pauseQuestion = top == pauseBox_;
    // In a calm run Esc gets weight zero on the pause question, because Esc answers Nein and that
    // would begin an end the calm plan does not allow. The shorter list also keeps the session's
    // end and the display's loss to the tail.
    switch (tail ? pick({10, 6, 4, 1, 6, 1}) : pick({6, calm_ && pauseQuestion ? 0 : 2, 3, 1})) {
        case 0: answerTop(decide(top), "a click on the box"); break;
        case 1: answerTop(false, "Esc in the box"); break;
        case 2: answerTop(true, "Return in the box"); break;
        case 3: note("a letter in the box"); break;
        case 4: sessionEnd(); break;
        default: displayLoss();
    }
}

// Asks where() at the moment it runs, so repeats of one held key can each land somewhere else: the
// first on the table, a later one in a box that has opened since.
void ChaosPlayer::escape(const char* how) {
    switch (where()) {
        case Where::Box: answerTop(false, "Esc in the box"); break;
        case Where::Dialog: cancel("Esc in the dialog"); break;
        case Where::Table:
            note(std::string(how) + " on the table");
            // The checks hear of the end before the key goes in, since the handler may wait in a
            // nested loop and let other handlers run before it returns.
            checks_.endBegins("Esc on the table");
            program_.MainForm.FormKeyDown(kKeyEscape);
    }
}

void ChaosPlayer::heldEscape() {
    // The key's own repeat: a first Esc, then one every 30 to 40 ms after a delay.
    escape("Esc held");
    // Read after the first Esc has returned, so time spent inside its handler does not shorten the
    // hold. The repeats are all posted now: a hold of 1000 ms with a delay of 500 and a step of 30
    // posts 17 of them, at 500, 530 and so on to 980. A hold shorter than the delay posts none.
    const std::int64_t until = loop_.now() + between(300, 2500);
    std::int64_t at = between(250, 660);
    const int every = between(30, 40);
    for (; loop_.now() + at < until; at += every)
        post(
            at, [this] { escape("Esc repeated"); }, "Esc repeated");
}

void ChaosPlayer::pauseKey() {
    const std::size_t box = desktop_.boxes.size();  // the question opens there, if at all
    // Set before the key, as the question may be answered while FormKeyDown is still waiting on
    // it. With 3 boxes so far the next one gets index 3, so that index is known in advance.
    pauseBox_ = box;
    note("P on the table");
    program_.MainForm.FormKeyDown(kKeyP);
    // No box came, so the guess is withdrawn; otherwise a later box with that index would pass for
    // the pause question. The second test leaves alone a value that a nested P has set meanwhile.
    if (desktop_.boxes.size() == box && pauseBox_ == box) pauseBox_.reset();
}

void ChaosPlayer::pressTable() {
    const bool left = chance(75);
    const Point at = chance(50) ? desktop_.cursor : Point{between(0, 799), between(0, 759)};
    note(std::string(left ? "left" : "right") + " press at " + std::to_string(at.x) + "," + std::to_string(at.y));
    program_.MainForm.mousePress(at, left);
    // The release is timed from the return of the press and goes to the table's form whatever is
    // on top by then, as a button let go later would.
    post(
        between(5, 2000),
        [this, left] {
            note(std::string(left ? "left" : "right") + " release");
            program_.MainForm.mouseRelease(left);
        },
        "release");
}

void ChaosPlayer::typeIntoName(const std::string& text) {
    if (view_.focus != 0) {
        note("typed \"" + text + "\" away from the name field");
        return;
    }
    note("typed \"" + text + "\"");
    // The handler gets the whole new text of the field, not just what was typed.
    program_.NeuesSpielDlg.Edit1Change(program_.NeuesSpielDlg.Edit1 + text);
}

void ChaosPlayer::backspace() {
    std::string name = program_.NeuesSpielDlg.Edit1;
    if (view_.focus != 0 || name.empty()) {
        note("Backspace, nothing to delete");
        return;
    }
    // One character, however many bytes it takes.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    // Takes the lead byte, or the only one: for "ö" the loop drops the second byte and this the
    // first, for "a" the loop does nothing. The test covers text that held continuation bytes
    // alone.
    if (!name.empty()) name.pop_back();
    note("Backspace");
    program_.NeuesSpielDlg.Edit1Change(name);
}

void ChaosPlayer::space() {
    auto& dialog = program_.NeuesSpielDlg;
    switch (view_.focus) {
        case 0: typeIntoName(" "); break;
        case kDeleteButton: deleteList(); break;
        case kCancelButton: cancel("Space on Abbrechen"); break;
        case kHelpButton:
            note("Space on Hilfe");
            dialog.Button1Click();
            view_.focus = 0;
            break;
        case kOkButton:
            note("Space on OK");
            dialog.Button2Click();
            break;
        default: note("Space on a list");
    }
}

void ChaosPlayer::pressList() {
    auto& dialog = program_.NeuesSpielDlg;
    const bool names = chance(50);
    const int rows = static_cast<int>(dialog.ListBox1.size());
    // One more than the last row is allowed and stands for the empty space below: 3 rows give 0 to
    // 3. An empty list always lands there. The scores' length serves for both lists.
    const int row = between(0, rows);
    // Below the last row the press keeps the selection, which then counts.
    const int reported = row < rows ? row : dialog.ItemIndex;
    note(std::string("press on ") + (names ? "the names" : "the scores") + ", row " + std::to_string(reported));
    if (names)
        dialog.ListBox2MouseDown(reported);
    else
        dialog.ListBox1MouseDown(reported);
}

void ChaosPlayer::doubleClick() {
    auto& dialog = program_.NeuesSpielDlg;
    // With no names the draw below would ask between for 0 to -1, which divides by zero.
    if (dialog.ListBox2.empty()) {
        pressList();
        return;
    }
    const int row = between(0, static_cast<int>(dialog.ListBox2.size()) - 1);
    note("double click on names row " + std::to_string(row) + ": the press");
    dialog.ListBox2MouseDown(row);
    post(
        between(40, 300),
        [this, row] {
            auto& d = program_.NeuesSpielDlg;
            // In the time between the two clicks a box may have opened, the dialog may have hidden
            // or the list may have become shorter; then the second click is dropped.
            if (where() != Where::Dialog || row >= static_cast<int>(d.ListBox2.size())) return;
            note("double click on names row " + std::to_string(row));
            d.ListBox2DblClick();
        },
        "double click");
}

void ChaosPlayer::deleteList() {
    const std::size_t box = desktop_.boxes.size();  // the question opens there, if at all
    // Named ahead of the click for the same reason as in pauseKey(): answerTop() and decide() must
    // recognise the question while the click's handler still waits.
    deleteBox_ = box;
    note("Liste löschen");
    program_.NeuesSpielDlg.LoeschenButtonClick();
    if (desktop_.boxes.size() == box && deleteBox_ == box) deleteBox_.reset();
    view_.focus = 0;
}

void ChaosPlayer::cancel(const char* how) {
    note(how);
    checks_.endBegins(how);
    program_.NeuesSpielDlg.CancelBtnClick();
}

bool ChaosPlayer::decide(std::size_t box) {
    if (box == pauseBox_) {
        // The exchange uses the planned Nein up, so it holds for one pause question and later ones
        // are drawn again.
        if (std::exchange(pauseNo_, false)) return false;
        // Calm runs always answer Ja and draw no random number for it. Otherwise Nein comes 1 time
        // in 10, and half the time once the end has begun.
        return calm_ || (checks_.ending() ? chance(50) : chance(90));
    }
    if (box == deleteBox_) return chance(50);
    return true;  // OK
}

void ChaosPlayer::answer(std::size_t box) {
    // Another input, such as Esc, may have answered the box before this posted answer fires.
    if (!isOpen(box)) return;
    // A box under another modal window waits until that one is gone.
    if (where() != Where::Box || topBox() != box) {
        // Posts itself again until the box is on top or no longer open, so a covered box still
        // gets its answer.
        post(
            between(50, 500), [this, box] { answer(box); }, "answer");
        return;
    }
    answerTop(decide(box), "a click on the box");
}

// Needs a shown box: without one topBox() gives boxes.size(), which is past the end. Callers make
// sure through where() or topBox().
void ChaosPlayer::answerTop(bool yes, const char* how) {
    const std::size_t top = topBox();
    const auto& box = desktop_.boxes[top];
    const char* which = top == pauseBox_ ? "the pause question" : top == deleteBox_ ? "the delete question" : "";
    note(std::string(how) + ": " + (box.kind == "confirm" ? (yes ? "Ja" : "Nein") : "OK") + " to box " +
         std::to_string(top) + " (" + (*which ? which : box.kind) + ")");
    if (top == pauseBox_ && !yes) checks_.endBegins("P answered Nein", false);
    if (top == deleteBox_) checks_.deleteAnswered(top, yes);
    desktop_.answerBox(top, yes);
    // From here isOpen() counts the box as gone even while openBoxes still lists it, so the next
    // input goes to whatever lies below.
    clicked_.push_back(top);
}

void ChaosPlayer::sessionEnd() {
    note("the session's end");
    checks_.endBegins("the session's end");
    program_.endSession();
}

void ChaosPlayer::displayLoss() {
    note("the X server's loss");
    checks_.endBegins("the X server's loss");
    desktop_.displayGone = true;
    // As the toolkit layer does from its exit handler.
    std::string line = program_.wayOutWithoutDisplay();
    // Owned by the player, not by this function, because the dialog goes on using the view after
    // the throw below has unwound the call.
    unseen_ = std::make_unique<NoView>();
    program_.NeuesSpielDlg.setView(*unseen_);
    try {
        program_.endWithoutDisplay();
    } catch (const std::exception& failure) {
        // A standard exception only adds its text, and DisplayLost still follows. Types outside
        // std::exception, such as the soak's time limit, pass straight through.
        line += std::string("\n") + failure.what();
    }
    throw DisplayLost{line};
}

void ChaosPlayer::breakAFile() {
    std::vector<ChaosChecks::File> files;
    for (auto file : {ChaosChecks::File::Settings, ChaosChecks::File::List})
        if (checks_.mayBreak(file)) files.push_back(file);
    if (files.empty()) return;
    const auto file = files[static_cast<std::size_t>(between(0, static_cast<int>(files.size()) - 1))];
    note(std::string("a directory in place of ") +
         (file == ChaosChecks::File::Settings ? "the settings file" : "the score list"));
    checks_.breakFile(file);
    // In the other 30 percent the directory stays for the rest of the run unless another posted
    // restore removes it; start() of a later run may then put the file back.
    if (chance(70))
        post(
            between(1000, 120'000),
            [this, file] {
                if (!checks_.broken(file)) return;
                note("put the file back");
                checks_.restoreFile(file);
            },
            "file back");
}

}  // namespace flimm
