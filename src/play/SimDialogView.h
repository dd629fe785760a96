// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "dialog/NeuesSpielDlg.h"
#include "sim/SimEventLoop.h"

namespace flimm {

// A dialog window that runs its modal loop in virtual time; whoever drives
// it acts on the dialog through its handlers.
class SimDialogView : public DialogView {
public:
    SimDialogView(SimEventLoop& loop, NeuesSpielDlg& dialog) : loop_(loop), dialog_(dialog) {}
    void execModal() override {
        open_ = true;
        ++showings;
        focus = 0;
        if (onShow) onShow();
        // As on screen: shown first, painted by an event of its own.
        loop_.post(paintDelayMs, [this] {
            if (open_) paint();
        });
        while (open_ && !loop_.ending()) loop_.waitForEvent();
        open_ = false;
    }
    void bringToFront() override { ++raises; }
    void close() override { open_ = false; }
    void refresh() override {}
    void selectRow(int) override {}
    void focusName() override { focus = 0; }
    // A repaint, as after a box that covered the dialog.
    void paint() {
        painting_ = true;
        loop_.dispatch([this] { dialog_.FormPaint(); });
        painting_ = false;
    }
    // Whether the paint handler runs now: a box opened then would run its
    // loop inside the paint.
    bool painting() const { return painting_; }

    int showings = 0;
    int raises = 0;
    // The control that has the keyboard: 0 is the name field, the others
    // follow in tab order.
    int focus = 0;
    // How long a showing waits for its first paint, as a window does for
    // the display; and who wants to know of a showing first.
    std::int64_t paintDelayMs = 0;
    std::function<void()> onShow;

private:
    SimEventLoop& loop_;
    NeuesSpielDlg& dialog_;
    bool open_ = false;
    bool painting_ = false;
};

}  // namespace flimm
