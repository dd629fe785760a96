#pragma once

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
        loop_.dispatch([this] { dialog_.FormPaint(); });
        while (open_ && !loop_.ending()) loop_.waitForEvent();
        open_ = false;
    }
    void bringToFront() override { ++raises; }
    void close() override { open_ = false; }
    void refresh() override {}
    void selectRow(int) override {}
    void focusName() override {}
    // A repaint, as after a box that covered the dialog.
    void paint() { loop_.dispatch([this] { dialog_.FormPaint(); }); }

    int showings = 0;
    int raises = 0;

private:
    SimEventLoop& loop_;
    NeuesSpielDlg& dialog_;
    bool open_ = false;
};

}  // namespace flimm
