// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

#include "qt/AboutPage.h"
#include "qt/QtProgram.h"
#include "qt/Startup.h"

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

    flimm::QtProgram game({.directory = QDir::currentPath().toStdString(), .webAddress = webAddress()});
    QApplication::setWindowIcon(QPixmap::fromImage(game.art.picture("Icon", 32, 32, false)));
    return game.run();
}
