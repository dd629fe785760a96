// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "qt/QtProgram.h"
#include "qt/SessionSignals.h"

namespace flimm {
namespace {

// Checks two ways in which a session ends under the program: a signal to the process and the loss
// of the X display. A raised signal must reach the watcher's callback through the event loop, and
// the earlier signal action must return once the watcher is gone. Without a display, the running
// game's score must reach the score file and messages must go to stderr. Files are read in binary
// so that the \r\n line ends are compared exactly.
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SessionSignals, EachArrivesAsAnEventOfTheLoopAndTheActionsBeforeComeBack) {
    // A null new action only queries the current one, so nothing changes here.
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    QtEventLoop loop;
    int heard = 0;
    {
        SessionSignals watcher([&] { ++heard; });
        for (int signal : SessionSignals::kSignals) {
            const int earlier = heard;
            ASSERT_EQ(::raise(signal), 0);
            // raise() returns after the signal handler has run, so an unchanged count shows that
            // the callback was left to the loop.
            EXPECT_EQ(heard, earlier) << "handled inside the signal handler";
            QTimer deadline;
            deadline.start(2000);
            while (heard == earlier && deadline.isActive()) loop.waitForEvent();
            EXPECT_EQ(heard, earlier + 1) << signal;
        }
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The X server gone: Qt is ending the process and no box may open.
TEST(QtProgramWithoutDisplay, TheRunningGameIsRecordedAndWhatWouldBeABoxGoesToStderr) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("flimm-nodisplay-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "flimmsen.ini");  // a best score that cannot be kept
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program is built.
    std::ofstream(dir / "Punkte.txt", std::ios::binary) << "1.000          Ute\r\n";
    {
        QtProgram game({.directory = dir.string(), .webAddress = "about:blank"});
        MainForm& table = game.program.MainForm;
        table.gameRunning = true;
        table.SpielerName = "Eva";
        // 700 points rank below the stored 1.000, so the new line is expected second.
        table.award(700);
        // A box would wait for ever; this ends the test instead.
        QTimer::singleShot(3000, [] {
            ADD_FAILURE() << "a box opened";
            while (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        testing::internal::CaptureStderr();
        game.saveWithoutDisplay();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(slurp(dir / "Punkte.txt"), "1.000          Ute\r\n700          Eva\r\n");
        // Only the beginning is compared, up to where the second message goes on to name the file.
        EXPECT_TRUE(
            said.starts_with("Flimmsrund: Die Verbindung zum X-Server ist abgebrochen; das Spiel endet wie mit "
                             "Esc.\nFlimmsrund: Die Datei "))
            << said;
        EXPECT_TRUE(game.loop.ending());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace flimm
