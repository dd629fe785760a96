// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/ChaosChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "dialog/Text.h"
#include "game/Program.h"
#include "play/SimDialogView.h"
#include "sim/ScriptedDesktop.h"
#include "sim/SimEventLoop.h"

namespace flimm {

namespace {

// A serve's waits, 6 x 500 ms and 500 ms, are the longest a running pause
// can hold the end; a little more for the handlers that run meanwhile.
constexpr std::int64_t kEndWithinMs = 3600;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string rowText(const ScoreRow& row) { return "\"" + row.score + "\" \"" + row.name + "\""; }

// Skips whatever is not a digit, so "-1.250" gives -1250 and an empty text 0. A minus counts only
// as the very first character.
long long pointsOf(const std::string& score) {
    long long value = 0;
    for (char c : score)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return !score.empty() && score.front() == '-' ? -value : value;
}

}  // namespace

ChaosChecks::ChaosChecks(const std::filesystem::path& directory) {
    files_[index(File::Settings)].path = directory / std::string(kSettingsName);
    files_[index(File::List)].path = directory / std::string(kScoreListName);
    resync();
}

// Takes the disk as the new truth, so one violation is not reported again by later runs. A broken
// file has nothing to read, so what was last known of it stays; for the settings that includes
// expectedBest_.
void ChaosChecks::resync() {
    for (auto& file : files_) file.seen = signatureOf(file.path);
    if (!broken(File::List)) disk_ = loadScoreList(files_[index(File::List)].path).rows;
    if (broken(File::Settings)) return;
    // A missing or unreadable best score counts as 0 here, while checkFiles() treats an unreadable
    // one as a violation.
    diskBest_ = 0;
    try {
        if (auto best = readBestScore(files_[index(File::Settings)].path)) diskBest_ = best->points;
    } catch (const RuntimeFailure&) {
    }
    expectedBest_ = diskBest_;
}

// A path that stat cannot reach gives the default signature, so appearing and vanishing count as
// changes too. Inode and times can reveal a rewrite that leaves the size the same.
ChaosChecks::Signature ChaosChecks::signatureOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {true,
            S_ISDIR(info.st_mode),
            static_cast<std::uint64_t>(info.st_ino),
            info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec,
            static_cast<std::int64_t>(info.st_size)};
}

bool ChaosChecks::mayBreak(File file) const {
    // Breaking a file twice would lose its content: breakFile() drops the kept copy first, and the
    // directory now in its place is no regular file to copy.
    if (broken(file)) return false;
    return file == File::Settings || read_ || disk_.empty();
}

// The order matters: check the program's own writes, copy the content, then swap in the directory.
// Taking the signature last keeps checkFiles() from seeing the swap as a save by the program.
void ChaosChecks::breakFile(File file) {
    afterHandler(true);  // what the program wrote before is its own
    auto& watched = files_[index(file)];
    watched.kept.reset();
    if (std::filesystem::is_regular_file(watched.path)) watched.kept = slurp(watched.path);
    std::filesystem::remove(watched.path);
    std::filesystem::create_directory(watched.path);
    // brokenThisRun outlives restoreFile() and lasts until the next beginRun(), so an error box
    // that turns up after the repair is still accepted.
    watched.broken = watched.brokenThisRun = true;
    watched.seen = signatureOf(watched.path);
    // The dialog may now try to read the list and get nothing, so checkLists() must also accept a
    // game that joins an empty list.
    if (file == File::List && !read_) mayHaveFailed_ = true;
}

void ChaosChecks::restoreFile(File file) {
    afterHandler(true);
    auto& watched = files_[index(file)];
    std::filesystem::remove_all(watched.path);
    // If no file was there before, none is written. The temporary stream closes at the end of this
    // statement, so the signature below sees the finished file.
    if (watched.kept) std::ofstream(watched.path, std::ios::binary) << *watched.kept;
    watched.broken = false;
    watched.seen = signatureOf(watched.path);
}

// Resets what belongs to one program and keeps what belongs to the directory: disk_, the best
// scores, the file states and the figures. The four objects are held by pointer and must live as
// long as the run is being checked.
void ChaosChecks::beginRun(Program& program, SimDialogView& view, ScriptedDesktop& desktop, SimEventLoop& loop) {
    program_ = &program;
    view_ = &view;
    desktop_ = &desktop;
    loop_ = &loop;
    model_.clear();
    read_ = false;
    mayHaveFailed_ = broken(File::List);
    deleteBox_.reset();
    game_ = Game::None;
    startUp_ = true;
    requested_ = false;
    serves_ = 0;
    showings_ = 0;
    boxes_ = opened_ = 0;
    captions_ = {};
    ending_ = endRow_ = listFailed_ = false;
    endErrors_.clear();
    bestToCheck_ = -1;
    // A file left broken by an earlier run may cause errors in this one as well.
    for (auto& file : files_) file.brokenThisRun = file.broken;
}

// Throws out of the middle of a check, so the model may be half updated; resync() brings the disk
// side back in line and beginRun() the rest.
void ChaosChecks::fail(const std::string& what) const {
    throw ChaosViolation{what, describeWhere ? describeWhere() : ""};
}

void ChaosChecks::endBegins(const std::string& how, bool markedAtOnce) {
    // What happened before the way out is not the end's doing.
    afterHandler(true);
    // The first way out counts. A later one changes neither the start time nor the place, and the
    // figures hold one end per run.
    if (ending_) return;
    ending_ = true;
    markedAtOnce_ = markedAtOnce;
    // Decides where a last game may be listed: at the bottom if the run ended at the table, at the
    // top if it ended in the dialog.
    endAt_ = program_->NeuesSpielDlg.Visible() ? EndAt::Dialog : EndAt::Table;
    endStart_ = lastBoxAt_ = loop_->now();
    endHow_ = how;
    ++figures_.ends[how];
}

// Only remembers the answer. checkLists() acts on it once the lists are empty or the box has
// closed.
void ChaosChecks::deleteAnswered(std::size_t box, bool yes) {
    deleteBox_ = box;
    deleteYes_ = yes;
}

// The order of the checks matters. checkGames() must see the dialog before checkLists() looks for
// a finished game's row, and checkLists() must note that game's score before checkFiles() looks
// for it on disk. checkLists() also needs disk_ as it was before checkFiles() takes in a new save.
void ChaosChecks::afterHandler(bool input) {
    const auto& form = program_->MainForm;
    if (form.AnzahlKugeln < 0) fail("the ball count is below 0: " + std::to_string(form.AnzahlKugeln));
    if (const auto& caption = form.scene.PunktestandLabel.Caption; caption != captions_.back()) {
        // The oldest caption moves to the back and is overwritten there. Only changes are stored,
        // so the eight entries reach back over eight captions, not eight handlers.
        std::rotate(captions_.begin(), captions_.begin() + 1, captions_.end());
        captions_.back() = caption;
    }
    if (program_->runEnding() != ending_ && (!ending_ || markedAtOnce_))
        fail(ending_ ? "the player's way out (" + endHow_ + ") did not mark the run's end"
                     : "the program began its end, but the player did nothing that ends it");
    checkBoxes();
    checkGames();
    if (input) {
        checkLists();
        checkFiles();
    }
    if (ending_) {
        const auto now = loop_->now();
        // While a box is open the clock stands still. With the end at 10000 ms and a box last seen
        // open at 12000, the program has until 15600.
        if (!desktop_->openBoxes.empty()) lastBoxAt_ = now;
        const auto held = now - std::max(endStart_, lastBoxAt_);
        figures_.longestEndMs = std::max(figures_.longestEndMs, held);
        if (held > kEndWithinMs)
            fail("the program still runs " + std::to_string(held) + " ms after its end began (" + endHow_ +
                 ") or its last box closed");
    }
}

// boxes_ counts the entries already judged, so a box is checked once, after the first handler that
// ends with it on record.
void ChaosChecks::checkBoxes() {
    const auto& boxes = desktop_->boxes;
    for (; boxes_ < boxes.size(); ++boxes_) {
        const auto& box = boxes[boxes_];
        ++figures_.boxes;
        if (box.kind != "error") {
            if (ending_) fail("a " + box.kind + " box opened after the run's end began: " + box.text);
            continue;
        }
        ++figures_.errorBoxes;
        // The file name in the message is the only link between an error box and the file that
        // failed.
        const bool settings = box.text.find(std::string(kSettingsName)) != std::string::npos;
        const bool list = box.text.find(std::string(kScoreListName)) != std::string::npos;
        // Only a file the player broke may fail.
        if (!(settings && files_[index(File::Settings)].brokenThisRun) &&
            !(list && files_[index(File::List)].brokenThisRun))
            fail("a handler failed: " + box.text);
        // Tells finish() that the list on disk may rightly differ from the dialog's.
        listFailed_ = listFailed_ || list;
        if (!ending_) continue;
        // The end's own failures, each once: a second one is a second end.
        if (std::find(endErrors_.begin(), endErrors_.end(), box.text) != endErrors_.end())
            fail("the end showed the same error twice: " + box.text);
        endErrors_.push_back(box.text);
    }
    if (desktop_->opened.size() > opened_) {
        figures_.opened += static_cast<int>(desktop_->opened.size() - opened_);
        if (ending_) fail("opened " + desktop_->opened.back() + " after the run's end began");
        opened_ = desktop_->opened.size();
    }
}

// Follows the games by changes since the last call: the request flag falling, the serve count
// moving, the dialog's showings going up.
void ChaosChecks::checkGames() {
    const auto& form = program_->MainForm;
    const bool requested = form.NeuesSpielAngefordert;
    if (requested && !requested_ && ending_) fail("a game was asked for after the run's end began");
    if (requested_ && !requested) {
        // The serve took the request and gave the game its balls.
        if (ending_) fail("a game started after the run's end began");
        if (game_ == Game::Over) fail("a new game started, but the finished game was never listed");
        if (game_ == Game::Running) fail("a game started while another one ran, which is never listed");
        game_ = Game::Running;
        startUp_ = false;
        ++figures_.gamesStarted;
    }
    requested_ = requested;
    // A ball lost during the end is not served again.
    if (form.KugelZaehler != serves_ && ending_) fail("a serve began after the run's end began");
    serves_ = form.KugelZaehler;
    if (view_->showings != showings_) {
        showings_ = view_->showings;
        if (ending_) fail("the dialog showed after the run's end began");
        startUp_ = false;
        // A showing ends a running game. With no game running, the state stays as it is, so the
        // dialog at start-up leaves None.
        if (game_ == Game::Running) game_ = Game::Over;
    }
}

std::vector<ScoreRow> ChaosChecks::dialogRows() const {
    const auto& dialog = program_->NeuesSpielDlg;
    std::vector<ScoreRow> rows;
    for (std::size_t i = 0; i < dialog.ListBox1.size(); ++i)
        rows.push_back({dialog.ListBox1[i], i < dialog.ListBox2.size() ? dialog.ListBox2[i] : "<none>"});
    return rows;
}

// Whether the dialog's rows from `from` on begin with `rows`.
bool ChaosChecks::dialogShows(const std::vector<ScoreRow>& rows, std::size_t from) const {
    const auto& dialog = program_->NeuesSpielDlg;
    // Checked before any row is read, so the indexes below stay inside both columns. Two rows from
    // 1 on need at least three entries.
    if (dialog.ListBox2.size() != dialog.ListBox1.size() || dialog.ListBox1.size() < from + rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (dialog.ListBox1[from + i] != rows[i].score || dialog.ListBox2[from + i] != rows[i].name) return false;
    return true;
}

// Explains the dialog's lists by one of four events, tried in turn: nothing changed, the file was
// read, the list was deleted, or one game was added. Anything else is a violation. model_ then
// takes on the new rows as the base for the next call.
void ChaosChecks::checkLists() {
    const auto& dialog = program_->NeuesSpielDlg;
    const std::size_t shown = dialog.ListBox1.size();
    const auto same = [&](const std::vector<ScoreRow>& base) { return shown == base.size() && dialogShows(base, 0); };
    if (same(model_)) {
        if (deleteBox_ &&
            std::find(desktop_->openBoxes.begin(), desktop_->openBoxes.end(), *deleteBox_) == desktop_->openBoxes.end())
            deleteBox_.reset();  // answered No, or the list was empty or not read yet
        return;
    }
    // Reading the list gives the file's rows, or none when it cannot be read.
    const std::vector<ScoreRow> none;
    const auto& onDisk = broken(File::List) ? none : disk_;
    // An empty list file already matches the empty model above, so read_ stays false until a game
    // is added. That is why mayBreak() also asks whether disk_ is empty.
    if (!read_ && same(onDisk)) {
        model_ = onDisk;
        read_ = true;
        return;
    }
    // Before the box is answered Yes, lists that turn empty are not accepted as a deletion.
    if (deleteBox_ && deleteYes_ && shown == 0) {
        model_.clear();
        deleteBox_.reset();
        return;
    }
    // One game more, on the lists as they were or as the file gives them.
    std::vector<const std::vector<ScoreRow>*> bases{&model_};
    if (!read_) {
        // A list file with rows that could be read must be read before a game joins it.
        if (!onDisk.empty() && !mayHaveFailed_) bases.clear();
        // If reading may have failed, both bases stay: the game may have joined an empty list or
        // the file's rows.
        bases.push_back(&onDisk);
    }
    for (const auto* base : bases) {
        if (shown != base->size() + 1) continue;
        // With base A, B the lists X, A, B mean a new row at the top and A, B, X one at the
        // bottom. With an empty base both hold, and the game's state decides.
        const bool top = dialogShows(*base, 1), bottom = dialogShows(*base, 0);
        if (!top && !bottom) continue;
        // Rows alike fit either end: the one the game is at.
        const auto rows = dialogRows();
        if (top && (!bottom || game_ == Game::Over))
            listedAtTop(rows.front());
        else
            listedAtBottom(rows.back());
        // base may point at model_ itself, so it must not be used after this assignment.
        model_ = rows;
        read_ = true;
        return;
    }
    fail("the lists changed in a way no game explains\n" + describeLists());
}

// Accepts a score that matches one of the latest captions, since the table may have moved on by
// the time the row is seen.
void ChaosChecks::checkRow(const ScoreRow& row, const std::string& name) const {
    if (row.name != name) fail("a game is listed as " + rowText(row) + ", but its player is \"" + name + "\"");
    long long highest = 0;
    for (const auto& caption : captions_) {
        if (row.score == trimmed(caption)) return;
        // Kept for the one exception below, where a row may hold less than the table ever showed,
        // but not more.
        highest = std::max(highest, pointsOf(caption));
    }
    // The pause's penalty comes off at the answer, and the game may score
    // again behind the end's box before anything sees the reduced score.
    if (ending_ && !markedAtOnce_ && pointsOf(row.score) <= highest) return;
    fail("a game is listed as " + rowText(row) + ", but the table showed " + captions_.back());
}

// The normal way for a game to be listed: its dialog has shown, so the state is Over.
void ChaosChecks::listedAtTop(const ScoreRow& row) {
    if (game_ == Game::Running) fail("a game that has not ended is listed at the top: " + rowText(row));
    if (game_ == Game::None) fail("a game that never started, or ended already, is listed at the top: " + rowText(row));
    if (ending_ && (endAt_ != EndAt::Dialog || endRow_))
        fail("a game is listed at the top after the run's end began: " + rowText(row));
    checkRow(row, program_->MainForm.SpielerName);
    // Back to None, so a second row for the same game fails above.
    game_ = Game::None;
    // In a run that ends in the dialog this uses up the one row the end may add; otherwise it
    // stays false.
    endRow_ = ending_;
    ++figures_.gamesOver;
    noteFinished(row);
}

// The run's end lists the game cut short at the table. Before the first dialog or game, startUp_
// allows a row although no game was started.
void ChaosChecks::listedAtBottom(const ScoreRow& row) {
    if (!ending_) fail("a game is listed at the bottom, but the run is not ending: " + rowText(row));
    if (endRow_) fail("the run's end lists a second game: " + rowText(row));
    if (endAt_ != EndAt::Table) fail("the end in the dialog lists a game at the bottom: " + rowText(row));
    if (game_ != Game::Running && !startUp_) fail("the end lists a game that never started: " + rowText(row));
    checkRow(row, trimmed(program_->MainForm.SpielerName));
    game_ = Game::None;
    endRow_ = true;
    ++figures_.gamesEnded;
    noteFinished(row);
}

void ChaosChecks::noteFinished(const ScoreRow& row) {
    // Kept at once, before any box: unless the file is broken, it must hold the score by the next check.
    if (broken(File::Settings)) return;
    const long long points = pointsOf(row.score);
    expectedBest_ = static_cast<int>(std::max<long long>(expectedBest_, points));
    // -1 stands for nothing to check, so a game that ended below 0 asks nothing of the file.
    bestToCheck_ = std::max(bestToCheck_, points);
}

void ChaosChecks::checkFiles() {
    auto& list = files_[index(File::List)];
    // breakFile() and restoreFile() record their own changes, so a new signature here means that
    // the program wrote the file.
    if (const auto now = signatureOf(list.path); !(now == list.seen)) {
        list.seen = now;
        const std::string bytes = slurp(list.path);
        disk_ = loadScoreList(list.path).rows;
        if (bytes != formatScoreList(dialogRows()))
            fail("after a save the list on disk differs from the dialog's lists\n  on disk: " + bytes + "\n" +
                 describeLists());
    }
    auto& settings = files_[index(File::Settings)];
    if (const auto now = signatureOf(settings.path); !(now == settings.seen)) {
        settings.seen = now;
        int best = 0;
        try {
            if (auto stored = readBestScore(settings.path)) best = stored->points;
        } catch (const RuntimeFailure& failure) {
            fail(std::string("the best score on disk cannot be read: ") + failure.what());
        }
        // The stored best may only rise, and no higher than the best game known to have finished:
        // with 900 on disk and a game of 1200 listed, 900 to 1200 passes here.
        if (best < diskBest_)
            fail("the best score on disk dropped from " + std::to_string(diskBest_) + " to " + std::to_string(best));
        if (best > expectedBest_)
            fail("the best score on disk is " + std::to_string(best) + ", but no finished game scored more than " +
                 std::to_string(expectedBest_));
        diskBest_ = best;
    }
    // Stands outside the signature test, so a save that never took place is noticed too. A game of
    // 1200 fails if the disk still says 900 and passes if it says 1500.
    if (bestToCheck_ > diskBest_ && !settings.broken)
        fail("a game ended with " + std::to_string(bestToCheck_) + ", but the best score on disk stayed at " +
             std::to_string(diskBest_));
    bestToCheck_ = -1;
}

// One last full check, then what must be settled once nothing more can run: no game left unlisted,
// the best score stored, the list saved.
void ChaosChecks::finish() {
    afterHandler(true);
    if (game_ == Game::Over) fail("the finished game was never listed");
    // listedAtBottom() would have set the state to None, so Running here means that the end added
    // no row.
    if (endAt_ == EndAt::Table && game_ == Game::Running) fail("the game that ran at the end was never recorded");
    if (!broken(File::Settings) && diskBest_ < expectedBest_)
        fail("the best score on disk is " + std::to_string(diskBest_) + ", below the best finished game's " +
             std::to_string(expectedBest_));
    // The end saves the list, unless saving it failed in this run.
    if (!broken(File::List) && !listFailed_ && slurp(files_[index(File::List)].path) != formatScoreList(dialogRows()))
        fail("the run ended without its lists on disk\n" + describeLists());
}

void ChaosChecks::programEnded() {
    if (!ending_) fail("the program ended, but nothing ended it");
    finish();
}

// Ends the run with the same checks as a normal exit, then counts the line together with how far
// the end had come, so equal lines from different situations stay apart.
void ChaosChecks::displayLost(const std::string& line) {
    finish();
    // endHow_ holds this text when the loss itself was the first way out; any other text means the
    // player had begun the end before.
    const bool begun = endHow_ != "the X server's loss";
    ++figures_.displayLines[line + " [" + (begun ? "after " + endHow_ : "no end begun") + ", " +
                            (endAt_ == EndAt::Table ? "at the table" : "in the dialog") + ", " +
                            (endRow_ ? "a game listed" : "no game listed") + "]"];
}

std::string ChaosChecks::describeLists() const {
    const auto show = [](const std::vector<ScoreRow>& rows) {
        std::string text;
        const std::size_t n = rows.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (n > 8 && i == 3) {
                text += " ... (" + std::to_string(n - 6) + " more)";
                // Goes on with the last three rows, as the loop adds one more. With 20 rows it
                // shows 0 to 2, "14 more", then 17 to 19.
                i = n - 4;
                continue;
            }
            text += " " + rowText(rows[i]);
        }
        return text.empty() ? std::string(" (none)") : text;
    };
    return "  the dialog's lists:" + show(dialogRows()) + "\n  expected:" + show(model_) +
           (read_ ? "" : " (not read yet; the file holds:" + show(disk_) + ")") + "\n";
}

std::string ChaosChecks::state() const {
    // Indexed by the value of Game, so the texts must keep the order of its enumerators.
    static constexpr const char* kGames[] = {"no game", "a game runs", "a finished game waits for its row"};
    std::string text = "  model: " + std::string(kGames[static_cast<int>(game_)]);
    if (startUp_) text += ", start-up";
    if (ending_)
        text += ", ending since " + std::to_string(endStart_) + " ms (" + endHow_ + ", " +
                (endAt_ == EndAt::Table ? "at the table" : "in the dialog") + (endRow_ ? ", its row listed" : "") + ")";
    text += "; best on disk " + std::to_string(diskBest_) + ", expected " + std::to_string(expectedBest_);
    for (const auto& file : files_)
        if (file.broken) text += "; " + file.path.filename().string() + " broken";
    return text + "\n" + describeLists();
}

}  // namespace flimm
