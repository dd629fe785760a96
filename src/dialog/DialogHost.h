// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace flimm {

// What the new-game dialog needs of the main window.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    virtual bool ersterStart() const = 0;
    // Where the two files and the help document are looked for, with a trailing slash.
    virtual const std::string& startVerzeichnis() const = 0;
    virtual const std::string& iniDateiName() const = 0;
    virtual void setSpielerName(const std::string& name) = 0;
    virtual const std::string& spielerName() const = 0;
    virtual int punktestand() const = 0;
    virtual std::string punktestandCaption() const = 0;

    // Start of a game: resolver on, score 0, new game requested, slowest
    // speed, serve counter 0, then the serve (which pauses).
    virtual void startGame() = 0;
    virtual void hideCursor() = 0;
    virtual void releaseCursorClip() = 0;
    virtual void enablePaddle() = 0;
    virtual void setFallInterval(int ms) = 0;
    virtual void closeMainWindow() = 0;
};

// What the main window needs of the new-game dialog.
class GameDialog {
public:
    virtual ~GameDialog() = default;

    virtual bool Visible() const = 0;
    // Runs a nested loop until a game starts or the program ends.
    virtual void ShowModal() = 0;
    virtual void Show() = 0;
    // Esc, a pause answered Nein, or the session's end at the table: the
    // running game, if one runs, joins the list and its best score is kept;
    // the list is saved, and the program ends.
    virtual void endRun(bool gameRunning) = 0;
    // The run's end has begun: the player's keys and clicks change nothing,
    // and no game starts.
    virtual bool runEnding() const = 0;
};

// The dialog's window, as the toolkit (or a test) shows it.
class DialogView {
public:
    virtual ~DialogView() = default;
    // Shows the dialog and runs a nested loop until close() or program end.
    virtual void execModal() = 0;
    virtual void bringToFront() = 0;
    virtual void close() = 0;
    // The dialog's state changed: lists, selection, name, captions.
    virtual void refresh() = 0;
    // Selects the row in both lists, also where one shows it already: a key
    // may have moved one list alone.
    virtual void selectRow(int row) = 0;
    virtual void focusName() = 0;
};

}  // namespace flimm
