// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "qt/QtProgram.h"

namespace flimm {
namespace {

// The real Qt views over the whole program, on the offscreen platform.
std::filesystem::path scratchDirectory() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("flimm-view-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class ViewTest : public ::testing::Test {
protected:
    ViewTest() { table->resize(1280, 1024); }
    ~ViewTest() override { std::filesystem::remove_all(dir); }

    QImage frame() { return table->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb artAt(const Element& e, int x, int y) { return art.picture(e.art, e.Width, e.Height, e.keyed).pixel(x, y); }
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(table, &press);
    }

    std::filesystem::path dir = scratchDirectory();
    QtProgram game{{.directory = dir.string(), .webAddress = "about:blank"}};
    QtEventLoop& loop = game.loop;
    QtDesktop& desktop = game.desktop;
    Art& art = game.art;
    Program* program = &game.program;
    TableView* table = &game.table;
    DialogWindow* dialog = game.dialog.get();
};

TEST_F(ViewTest, DrawsEachVisibleElementAtItsPlaceInStackingOrder) {
    auto& scene = program->MainForm.scene;
    QImage shown = frame();
    // Opaque pieces show their own picture's pixel at their centre.
    for (const Element* e : {&scene.QRcodeImage, &scene.WarnungRutschgefahr, &scene.Rollbahn}) {
        const int x = e->Width / 2, y = e->Height / 2;
        EXPECT_EQ(shown.pixel(e->Left + x, e->Top + y), artAt(*e, x, y)) << e->name;
    }
    EXPECT_EQ(QColor(shown.pixel(1000, 500)), QColor(Qt::black));  // around the table
    // A moved piece is drawn at its new place; a hidden one not at all.
    const QRgb paddle = artAt(scene.balken, 56, 17);
    scene.balken.Left = 200;
    scene.Kreisbumper3.Visible = false;
    shown = frame();
    EXPECT_EQ(shown.pixel(256, 667), paddle);
    EXPECT_EQ(shown.pixel(520, 472), artAt(scene.Rollbahn, 520 - 261, 472 - 232));  // beneath the bumper
    // The disc's corner shows the table beneath, its centre the disc.
    const auto& disc = scene.ImageWindow1;
    EXPECT_EQ(shown.pixel(disc.Left + 1, disc.Top + 1), artAt(scene.Image1, disc.Left + 1, disc.Top + 1));
    const Color centre = disc.shownColorAt(80, 60);
    EXPECT_EQ(QColor(shown.pixel(disc.Left + 80, disc.Top + 60)),
              QColor(centre & 0xFF, (centre >> 8) & 0xFF, (centre >> 16) & 0xFF));
}

// Records the regions the table paints, and when.
struct PaintLog : QObject {
    PaintLog() { clock.start(); }
    std::vector<QRegion> regions;
    std::vector<qint64> atNs;
    QElapsedTimer clock;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
            atNs.push_back(clock.nsecsElapsed());
        }
        return false;
    }
};

// Handles events for ms of real time while tick runs every tickMs (0: never).
void runFor(int ms, int tickMs = 0, const std::function<void()>& tick = {}) {
    QElapsedTimer clock;
    clock.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    if (tickMs > 0) ticker.start(tickMs);
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The table shown and drawn; the game's own timers keep changing it, so a
// test moves the QR code, which nothing else moves.
class FrameTest : public ViewTest {
protected:
    FrameTest() {
        table->show();
        table->sceneChanged();
        runFor(40);
        table->installEventFilter(&log);
    }
    // Past the frame budget, with no handler run in between.
    void quietFrameGap() {
        table->sceneChanged();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log.regions.clear();
        log.atNs.clear();
    }
    Element& code = program->MainForm.scene.QRcodeImage;
    PaintLog log;
};

TEST_F(FrameTest, AChangeIsDrawnAtOnceOnlyWhereItWasAndIs) {
    quietFrameGap();
    const QRect before(code.Left, code.Top, code.Width, code.Height);
    code.Left -= 40;
    table->sceneChanged();
    ASSERT_EQ(log.regions.size(), 1u) << "drawn before sceneChanged returns";
    EXPECT_EQ(log.regions[0], QRegion(before) + before.translated(-40, 0));

    quietFrameGap();
    table->sceneChanged();
    EXPECT_TRUE(log.regions.empty()) << "nothing changed, nothing drawn";
}

TEST_F(FrameTest, FramesComeAtMostOncePerRefreshAndTheLastChangeIsNeverLeftOut) {
    // A move and a look every 5 ms for 300 ms, as the paddle's tick does.
    const int home = code.Left;
    runFor(300, 5, [&] {
        code.Left = code.Left > home - 200 ? code.Left - 3 : home;
        table->sceneChanged();
    });
    // Counted by the gaps, not per window: a loaded machine stretches the window.
    for (std::size_t i = 1; i < log.atNs.size(); ++i)
        EXPECT_GE(log.atNs[i] - log.atNs[i - 1], 15'000'000) << "frame " << i;
    EXPECT_GE(log.regions.size(), 5u);

    // A change right after a frame, and then no tick: drawn all the same.
    quietFrameGap();
    code.Left -= 7;
    table->sceneChanged();
    code.Left -= 7;
    table->sceneChanged();
    runFor(80);
    ASSERT_EQ(log.regions.size(), 2u);
    EXPECT_TRUE(log.regions.back().contains(QRect(code.Left, code.Top, code.Width, code.Height)));
}

TEST_F(ViewTest, PauseKeyAsksInAGermanConfirmationBoxWithAnyModifier) {
    for (auto modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
        QString title;
        QStringList buttons;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            for (auto* b : box->buttons()) buttons << b->text();
            for (auto* b : box->buttons())
                if (b->text() == "&Ja") b->click();
        });
        program->MainForm.Punktestand = 25000;
        key(Qt::Key_P, modifiers);
        EXPECT_EQ(title, QString::fromUtf8("Bestätigung"));
        EXPECT_TRUE(buttons.contains("&Ja") && buttons.contains("&Nein")) << buttons.join(",").toStdString();
        EXPECT_EQ(program->MainForm.Punktestand, 15000);
        EXPECT_FALSE(program->MainForm.TimerPause.Enabled());
    }
}

// Esc, or the window manager closing the table (Alt+F4, a close button):
// the running game is recorded once, and the program ends.
TEST_F(ViewTest, EscapeOrTheWindowManagersCloseRecordsTheGameAndEnds) {
    for (bool byKey : {true, false}) {
        QtProgram other{{.directory = scratchDirectory().string(), .webAddress = "about:blank"}};
        other.program.MainForm.gameRunning = true;
        other.table.show();
        if (byKey) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&other.table, &press);
        } else {
            other.table.close();
        }
        EXPECT_TRUE(other.loop.ending()) << byKey;
        EXPECT_TRUE(other.table.isVisible()) << "the table goes with the program, not before";
        EXPECT_EQ(other.program.NeuesSpielDlg.ListBox1, (std::vector<std::string>{"0"})) << byKey;
        other.table.close();  // a second close while the end runs records nothing more
        EXPECT_EQ(other.program.NeuesSpielDlg.ListBox1, (std::vector<std::string>{"0"})) << byKey;
        std::filesystem::remove_all(other.program.MainForm.StartVerzeichnis);
    }
}

TEST_F(ViewTest, TheDialogShowsTheListsAndPassesTypingOn) {
    auto& logic = program->NeuesSpielDlg;
    logic.ListBox1 = {"1.000", "500"};
    logic.ListBox2 = {"Anna", "Bert"};
    dialog->refresh();
    auto lists = dialog->findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0]->item(1)->text(), "500");
    EXPECT_EQ(lists[1]->item(1)->text(), "Bert");
    EXPECT_EQ(lists[0]->geometry(), QRect(12, 64, 186, 342));
    auto* name = dialog->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "A");
    QApplication::sendEvent(name, &e);
    EXPECT_EQ(program->MainForm.SpielerName, "A");
    EXPECT_EQ(dialog->size(), QSize(392, 533));
    QStringList captions;
    for (auto* b : dialog->findChildren<QPushButton*>()) captions << b->text();
    for (const char* c : {"Ab&brechen", "Liste &löschen", "&Hilfe", "OK"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
}

// ---------------------------------------------------------------- at scale 2

// The views on a screen at QT_SCALE_FACTOR=2, which CTest runs apart with
// that factor set: every table pixel is two by two device pixels.
class AtScaleTwo : public ViewTest {
protected:
    void SetUp() override {
        if (table->devicePixelRatioF() != 2) GTEST_SKIP() << "run with QT_SCALE_FACTOR=2";
    }
    static QImage shot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The device pixels of a rectangle in table pixels.
    static QImage area(const QImage& shot, const Element& e) {
        return shot.copy(QRect(2 * e.Left, 2 * e.Top, 2 * e.Width, 2 * e.Height));
    }
    QImage artAtTwo(const std::string& name, int width, int height) {
        return art.picture(name, width, height, false, 2).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(AtScaleTwo, PicturesAreDrawnFromTheirArtAtTheScreensResolution) {
    auto& scene = program->MainForm.scene;
    const QImage shown = shot(*table);
    ASSERT_EQ(shown.size(), QSize(2560, 2048));
    for (const Element* e : {&scene.QRcodeImage, &scene.WarnungRutschgefahr, &scene.touchImage}) {
        SCOPED_TRACE(e->name);
        EXPECT_EQ(area(shown, *e), artAtTwo(e->art, e->Width, e->Height));
    }
}

TEST_F(AtScaleTwo, BallAndMirrorComeFromTheirArtAndTheTurnedDiscFromTheGamesPixels) {
    auto& scene = program->MainForm.scene;
    scene.Kugel.Left = 200;  // over the table alone
    scene.Kugel.Top = 560;
    auto& disc = scene.ImageWindow1;
    Image turned(disc.Width, disc.Height);
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x) turned.set(x, y, rgb(x, y, 255 - x));
    disc.drawOnCanvas(turned, 0, 0);
    const QImage shown = shot(*table);

    // Inside the ellipse, clear of its smoothed rim.
    const auto inner = [](const RoundImage& c, int x, int y) {
        const double dx = (x + 0.5) / (c.Width / 2.0) - 1, dy = (y + 0.5) / (c.Height / 2.0) - 1;
        return dx * dx + dy * dy < 0.8;
    };
    const QImage ball = artAtTwo("Kugel", 32, 30);
    struct Case {
        const RoundImage& control;
        bool fromArt;
    };
    for (const Case& c : {Case{scene.Kugel, true}, Case{scene.Spiegel, true}, Case{disc, false}}) {
        SCOPED_TRACE(c.control.name);
        const QImage drawn = area(shown, c.control);
        int blocks = 0, doubled = 0, wrong = 0;
        for (int y = 0; y < c.control.Height; ++y)
            for (int x = 0; x < c.control.Width; ++x) {
                if (!inner(c.control, x, y)) continue;
                const QRgb block[4] = {drawn.pixel(2 * x, 2 * y), drawn.pixel(2 * x + 1, 2 * y),
                                       drawn.pixel(2 * x, 2 * y + 1), drawn.pixel(2 * x + 1, 2 * y + 1)};
                ++blocks;
                doubled += std::all_of(block, block + 4, [&](QRgb p) { return p == block[0]; });
                if (&c.control == &disc) {
                    const Color model = c.control.shownColorAt(x, y);
                    wrong += block[0] != qRgb(model & 0xFF, (model >> 8) & 0xFF, (model >> 16) & 0xFF);
                } else if (&c.control == &scene.Kugel) {
                    wrong += block[3] != ball.pixel(2 * x + 1, 2 * y + 1);
                }
            }
        ASSERT_GT(blocks, 500);
        EXPECT_EQ(wrong, 0) << "of " << blocks << " table pixels";
        if (c.fromArt)
            EXPECT_LT(doubled, blocks / 2) << "table pixels drawn as one colour";
        else
            EXPECT_EQ(doubled, blocks) << "the game's pixels, each as one";
    }
}

TEST_F(AtScaleTwo, TheDialogsLinkStripIsDrawnAtTheScreensResolution) {
    const QImage shown = shot(*dialog);
    ASSERT_EQ(shown.size(), QSize(784, 1066));
    EXPECT_EQ(shown.copy(0, 966, 784, 54), artAtTwo("LinkStreifen", 392, 27));
}

}  // namespace
}  // namespace flimm
