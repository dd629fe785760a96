// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "dialog/DialogHost.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

namespace flimm {

inline constexpr int kKeyEnter = 13;

// The new-game dialog's logic: its lists, name field and handlers. A view
// (Qt, or a test's) shows this state and forwards the user's actions.
class NeuesSpielDlg : public GameDialog {
public:
    NeuesSpielDlg(DialogHost& host, Desktop& desktop, EventLoop& loop, std::string webAddress);

    void setView(DialogView& view) { view_ = &view; }

    // What the view shows.
    std::string Caption;
    std::string LabelHoechstePunktzahl = "Höchste Punktzahl bisher: ";
    std::vector<std::string> ListBox1;  // score texts
    std::vector<std::string> ListBox2;  // names, row for row
    int ItemIndex = -1;                 // the row selected in both lists
    std::string Edit1;
    int SpinEdit1 = 50;
    int Hoechstpunktzahl = 0;

    bool Visible() const override { return visible_; }
    void ShowModal() override;
    void Show() override;
    void endRun(bool gameRunning) override;
    bool runEnding() const override { return end_.begun; }

    // Handlers.
    void FormCreate();
    void FormPaint();
    void FormClose();
    void Edit1Change(const std::string& text);
    void Edit1KeyDown(int key);
    void Button2Click() { Edit1KeyDown(kKeyEnter); }
    void ListBox2DblClick() { Edit1KeyDown(kKeyEnter); }
    // row: the list's selected row after the press, or -1.
    void ListBox1MouseDown(int row) { listMouseDown(row); }
    void ListBox2MouseDown(int row) { listMouseDown(row); }
    void LoeschenButtonClick();
    void LoeschenButtonKeyDown(int key);
    void CancelBtnClick();
    void Button1Click();
    void Image1Click();
    void SpinEdit1Change(int value);

    // The records, also used by the main window's keys.
    void readBestScore();
    void keepBestScore();
    void PunkteStaendeEinlesen();
    void PunkteStaendeSpeichern();
    void recordAtTop();
    void recordAtEnd();
    // Saves the list; a failed save is shown, and whoever asked goes on.
    void saveList();
    // Does what the end begun has not done yet, each step once: the handler
    // that began it may wait in a box that never returns (the X server gone).
    void finishEnd();
    // Whether the end has done all its steps.
    bool endFinished() const { return end_.finished; }

private:
    void listMouseDown(int row);
    // The first way out marks the end before any box can open; false if
    // the run is ending already.
    bool beginEnd(bool recordsGame);
    void runSetUp();
    // Once per showing: the first reads the list, later ones record the
    // finished game.
    void setUpShowing();
    // Reads the score list unless it was read before; a failure is shown.
    void readListOnce();
    void setName(const std::string& text);
    void startGame();
    void close();
    void refresh();

    DialogHost& host_;
    Desktop& desktop_;
    EventLoop& loop_;
    DialogView* view_ = nullptr;
    std::string webAddress_;
    bool visible_ = false;
    bool setUpPosted_ = false;
    bool setUpDone_ = false;
    // The score list file is written only over what was read from it.
    enum class List { NotRead, Read, Unreadable } list_ = List::NotRead;
    // A step is marked as it starts: none waits in a box before its effect.
    struct End {
        bool begun = false;
        bool recordsGame = false;  // Esc, Nein, the session's end during play
        bool recorded = false;
        bool bestKept = false;
        bool saved = false;
        bool finished = false;
    } end_;
};

}  // namespace flimm
