#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

#include "game/Program.h"
#include "qt/AboutPage.h"
#include "qt/Art.h"
#include "qt/ArtPictures.h"
#include "qt/DialogWindow.h"
#include "qt/QtDesktop.h"
#include "qt/QtEventLoop.h"
#include "qt/Startup.h"
#include "qt/TableView.h"

namespace {

std::string webAddress() {
    std::string configured = FLIMM_WEB_ADDRESS;
    return configured.empty() ? flimm::aboutPageFile(QCoreApplication::applicationDirPath()).toStdString() : configured;
}

}  // namespace

int main(int argc, char* argv[]) {
    const auto app = flimm::startQt(argc, argv);  // XWayland on Wayland; no X server: one German line
    if (!app) return 1;
    QApplication::setApplicationName("Flimmsrund");
    QApplication::setDesktopFileName(FLIMM_APP_ID);
    QApplication::setQuitOnLastWindowClosed(false);  // only the main window's close ends the program

    flimm::QtEventLoop loop;
    flimm::QtDesktop desktop(loop);
    flimm::Art art;
    flimm::ArtPictures pictures(art);
    QApplication::setWindowIcon(QPixmap::fromImage(art.picture("Icon", 32, 32, false)));
    flimm::Program program(loop, desktop, pictures, QDir::currentPath().toStdString(), webAddress());

    flimm::TableView table(program, art, loop, desktop);
    desktop.setMainWindow(&table);
    flimm::DialogWindow dialog(program.NeuesSpielDlg, art, loop, [&table] { table.exposed(); });
    program.NeuesSpielDlg.setView(dialog);
    program.onChanged = [&table] { table.sceneChanged(); };

    table.showOnScreen();
    // The first showing serves, and with it opens the dialog, inside the loop.
    program.start();
    return loop.run();
}
