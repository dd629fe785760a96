#include "game/Program.h"

namespace flimm {

Program::Program(EventLoop& loop, Desktop& desktop, Pictures& pictures, const std::string& currentDirectory,
                 const std::string& webAddress)
    : MainForm(loop, desktop, pictures), NeuesSpielDlg(MainForm, desktop, loop, webAddress) {
    loop.setFailureReporter([&desktop](const std::string& text) { desktop.error(text); });
    loop.setAfterHandler([this] {
        MainForm.scene.settle();
        if (onChanged) onChanged();
    });
    MainForm.setDialog(NeuesSpielDlg);
    loop.dispatch([&] { MainForm.FormCreate(currentDirectory); });
    loop.dispatch([this] { NeuesSpielDlg.FormCreate(); });
}

}  // namespace flimm
