// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/NeuesSpielDlg.h"

#include <filesystem>
#include <utility>

#include "dialog/Records.h"
#include "dialog/Text.h"

namespace flimm {

namespace {

constexpr int kKeyEscape = 27;

}  // namespace

NeuesSpielDlg::NeuesSpielDlg(DialogHost& host, Desktop& desktop, EventLoop& loop, std::string webAddress)
    : host_(host), desktop_(desktop), loop_(loop), webAddress_(std::move(webAddress)) {}

void NeuesSpielDlg::refresh() {
    if (view_) view_->refresh();
}

void NeuesSpielDlg::ShowModal() {
    // No game may start from a run that is ending.
    if (loop_.ending() || runEnding()) return;
    visible_ = true;
    setUpPosted_ = false;
    setUpDone_ = false;
    refresh();
    view_->execModal();
    visible_ = false;
}

void NeuesSpielDlg::Show() { view_->bringToFront(); }

void NeuesSpielDlg::close() {
    if (!visible_) return;
    visible_ = false;
    view_->close();
    FormClose();
}

void NeuesSpielDlg::FormCreate() { readBestScore(); }

void NeuesSpielDlg::FormPaint() {
    host_.releaseCursorClip();
    if (view_) view_->focusName();
    if (setUpPosted_) return;
    // Once per showing, however often the dialog is repainted; marked first
    // so a failing read is not retried at every paint. Run after the paint:
    // it may open an error box, whose loop must not run in a paint.
    setUpPosted_ = true;
    loop_.post([this] { setUpShowing(); });
}

void NeuesSpielDlg::setUpShowing() {
    if (!visible_ || std::exchange(setUpDone_, true)) return;
    if (host_.ersterStart()) {
        PunkteStaendeEinlesen();
        setName("");
    } else {
        recordAtTop();
        keepBestScore();
        saveList();  // a finished game is on disk at once, whatever ends the evening
        Caption = "Nochmal die Kugel flimmsen?";
        setName(host_.spielerName());
    }
    refresh();
}

void NeuesSpielDlg::FormClose() { host_.enablePaddle(); }

void NeuesSpielDlg::Edit1Change(const std::string& text) {
    // A name goes into one line of each file.
    Edit1 = storableText(text);
    host_.setSpielerName(Edit1);
    if (Edit1 != text) refresh();
}

void NeuesSpielDlg::setName(const std::string& text) {
    if (text != Edit1) Edit1Change(text);
    refresh();
}

void NeuesSpielDlg::Edit1KeyDown(int key) {
    if (runEnding()) return;
    if (key == kKeyEnter)
        startGame();
    else if (key == kKeyEscape)
        CancelBtnClick();
}

void NeuesSpielDlg::startGame() {
    readBestScore();  // a broken record stops the start here
    host_.startGame();
    if (runEnding()) return;  // ended during the serve's wait: no game starts
    host_.hideCursor();
    close();
}

void NeuesSpielDlg::listMouseDown(int row) {
    if (row >= 0 && row < static_cast<int>(ListBox2.size())) {
        ItemIndex = row;
        if (view_) view_->selectRow(row);
        setName(ListBox2[static_cast<std::size_t>(row)]);
    }
    if (view_) view_->focusName();
    refresh();
}

void NeuesSpielDlg::LoeschenButtonClick() {
    if (runEnding()) return;
    // The run may have ended behind the question, its list saved: a late yes changes nothing.
    if (!desktop_.confirm("Wollen Sie wirklich die Liste löschen?") || runEnding()) return;
    ListBox1.clear();
    ListBox2.clear();
    ItemIndex = -1;
    refresh();
}

void NeuesSpielDlg::LoeschenButtonKeyDown(int key) {
    if (key == kKeyEscape) CancelBtnClick();
}

void NeuesSpielDlg::CancelBtnClick() {
    if (beginEnd(false)) finishEnd();
}

void NeuesSpielDlg::endRun(bool gameRunning) {
    if (beginEnd(gameRunning)) finishEnd();
}

bool NeuesSpielDlg::beginEnd(bool recordsGame) {
    if (std::exchange(end_.begun, true)) return false;
    end_.recordsGame = recordsGame;
    return true;
}

void NeuesSpielDlg::finishEnd() {
    if (!end_.begun || end_.finished) return;
    if (end_.recordsGame) {
        readListOnce();  // a key may end the game before the first dialog has read the list
        if (!std::exchange(end_.recorded, true)) recordAtEnd();
        if (!std::exchange(end_.bestKept, true)) keepBestScore();
    } else {
        runSetUp();  // a game that has just finished joins the list first
    }
    readListOnce();
    if (!std::exchange(end_.saved, true)) saveList();
    // Ends the program even when the list cannot be written: the old file is
    // still intact, and a player must always be able to quit.
    end_.finished = true;
    host_.closeMainWindow();
    if (visible_) {
        visible_ = false;
        view_->close();
    }
}

void NeuesSpielDlg::runSetUp() {
    try {
        setUpShowing();
    } catch (const RuntimeFailure& failure) {
        desktop_.error(failure.what());
    }
}

void NeuesSpielDlg::saveList() {
    try {
        PunkteStaendeSpeichern();
    } catch (const RuntimeFailure& failure) {
        desktop_.error(failure.what());
    }
}

void NeuesSpielDlg::Button1Click() {
    if (runEnding()) return;
    const std::string path = host_.startVerzeichnis() + "Flimmsrund-Hilfe.pdf";
    // A directory of that name is no document to open.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        desktop_.shellOpen(path);
    else
        desktop_.message("Die Datei: Flimmsrund-Hilfe.pdf existiert nicht!");
}

void NeuesSpielDlg::Image1Click() {
    if (!runEnding()) desktop_.shellOpen(webAddress_);
}

void NeuesSpielDlg::SpinEdit1Change(int value) {
    if (runEnding() || value == SpinEdit1) return;
    SpinEdit1 = value;
    host_.setFallInterval(value);
    writeProfileString(host_.iniDateiName(), kSection, kSpeedKey, std::to_string(value));
}

void NeuesSpielDlg::readBestScore() {
    if (auto best = flimm::readBestScore(host_.iniDateiName())) {
        Hoechstpunktzahl = best->points;
        LabelHoechstePunktzahl = best->caption;
    }
    refresh();
}

void NeuesSpielDlg::keepBestScore() {
    // A failed write is shown, and whoever asked goes on.
    try {
        flimm::keepBestScore(host_.iniDateiName(), host_.punktestand(), Hoechstpunktzahl, host_.spielerName());
    } catch (const RuntimeFailure& failure) {
        desktop_.error(failure.what());
    }
}

void NeuesSpielDlg::PunkteStaendeEinlesen() {
    ListBox1.clear();
    ListBox2.clear();
    ItemIndex = -1;
    ScoreListRead list = loadScoreList(host_.startVerzeichnis() + std::string(kScoreListName));
    list_ = list.status == ReadStatus::unreadable ? List::Unreadable : List::Read;
    for (auto& row : list.rows) {
        ListBox1.push_back(std::move(row.score));
        ListBox2.push_back(std::move(row.name));
    }
    refresh();
    if (list_ == List::Unreadable) throw RuntimeFailure(list.failure);
}

void NeuesSpielDlg::readListOnce() {
    if (list_ != List::NotRead) return;
    try {
        PunkteStaendeEinlesen();
    } catch (const RuntimeFailure& failure) {
        desktop_.error(failure.what());
    }
}

void NeuesSpielDlg::PunkteStaendeSpeichern() {
    // Only a list that was read is written back: what the file held must
    // not give way to a list that never saw it.
    readListOnce();
    if (list_ == List::Unreadable)
        throw RuntimeFailure("Die Punkteliste " + std::string(kScoreListName) +
                             " konnte nicht gelesen werden und wird deshalb nicht überschrieben.");
    std::vector<ScoreRow> rows;
    for (std::size_t i = 0; i < ListBox1.size(); ++i) rows.push_back({ListBox1[i], ListBox2[i]});
    writeScoreList(host_.startVerzeichnis() + std::string(kScoreListName), rows);
}

void NeuesSpielDlg::recordAtTop() {
    ListBox1.insert(ListBox1.begin(), trimmed(host_.punktestandCaption()));
    ListBox2.insert(ListBox2.begin(), host_.spielerName());
    if (ItemIndex >= 0) ++ItemIndex;  // the selection stays with its row
    refresh();
}

void NeuesSpielDlg::recordAtEnd() {
    readListOnce();  // a key may end the game before the first dialog has read the list
    ListBox1.push_back(trimmed(host_.punktestandCaption()));
    ListBox2.push_back(trimmed(host_.spielerName()));
    refresh();
}

}  // namespace flimm
