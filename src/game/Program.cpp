#include "game/Program.h"

#include <utility>

namespace flimm {

Program::Program(EventLoop& loop, Desktop& desktop, Pictures& pictures, const std::string& currentDirectory,
                 const std::string& webAddress)
    : MainForm(loop, desktop, pictures),
      NeuesSpielDlg(MainForm, desktop, loop, webAddress),
      loop_(loop),
      desktop_(desktop) {
    // A box runs the loop, and no handler may run against a half-built program.
    loop.setFailureReporter([this](const std::string& text) { buildFailures_.push_back(text); });
    loop.setAfterHandler([this] {
        MainForm.scene.settle();
        if (onChanged) onChanged();
    });
    MainForm.setDialog(NeuesSpielDlg);
    loop.dispatch([&] { MainForm.FormCreate(currentDirectory); });
    loop.dispatch([this] { NeuesSpielDlg.FormCreate(); });
}

void Program::start() {
    loop_.setFailureReporter([this](const std::string& text) { desktop_.error(text); });
    MainForm.startTimers();
    loop_.post([this] { MainForm.FormShow(); });
    // Inside the first serve's wait, before the dialog opens.
    for (auto& text : std::exchange(buildFailures_, {})) loop_.post([this, text] { desktop_.error(text); });
}

}  // namespace flimm
