// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Clicks go through the window system, as a player's do: a press on a
// button gives it the focus, and a window blocked by a box gets nothing.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include "qt/QtProgram.h"

namespace flimm {
namespace {

// Opens nothing: a test has no viewer or browser to start.
class RecordingDesktop : public QtDesktop {
public:
    using QtDesktop::QtDesktop;
    void shellOpen(const std::string& target) override { opened.push_back(target); }
    std::vector<std::string> opened;
};

// Knows whether its paint handler is running, however deeply nested.
class PaintWatchedWindow : public DialogWindow {
public:
    using DialogWindow::DialogWindow;
    bool painting() const { return paintDepth_ > 0; }

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paintDepth_;
        DialogWindow::paintEvent(event);
        --paintDepth_;
    }

private:
    int paintDepth_ = 0;
};

// The real program with its Qt windows on the offscreen platform, its files
// in a scratch directory.
class ShownDialog {
public:
    ShownDialog() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("flimm-dialog-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        game = std::make_unique<QtProgram>(QtProgram::Setup{
            .directory = dir.string(),
            .webAddress = "about:blank",
            .makeDesktop =
                [this](QtEventLoop& itsLoop) {
                    auto made = std::make_unique<RecordingDesktop>(itsLoop);
                    desktop = made.get();
                    return made;
                },
            .makeDialogWindow =
                [this](NeuesSpielDlg& logic, Art& art, QtEventLoop& itsLoop, std::function<void()> onHidden) {
                    auto made = std::make_unique<PaintWatchedWindow>(logic, art, itsLoop, std::move(onHidden));
                    window = made.get();
                    return made;
                }});
        program = &game->program;
        table = &game->table;
        loop = &game->loop;
        name = window->findChild<QLineEdit*>();
        auto lists = window->findChildren<QListWidget*>();
        scores = lists.at(0);
        names = lists.at(1);
        // A failing test must not wait for ever in a showing nobody ends.
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [this] {
            ADD_FAILURE() << "still waiting after 15 s";
            giveUp();
        });
    }
    ~ShownDialog() { std::filesystem::remove_all(dir); }

    void spill(const char* file, const std::string& bytes) { std::ofstream(dir / file, std::ios::binary) << bytes; }

    // Shows the table, whose first serve opens the dialog; the player acts
    // once the dialog is up. Returns when the first serve is over.
    void firstShowing(const std::function<void()>& player) {
        bool acted = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (acted || QApplication::activeModalWidget() != window) return;
            acted = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            QTest::qWait(30);
            player();
            if (program->NeuesSpielDlg.Visible()) giveUp();  // the player did not get a game going
        });
        look.start(10);
        deadline.start(15000);
        table->show();
        program->start();
        while (program->MainForm.ErsterStart) loop->waitForEvent();
        EXPECT_TRUE(acted) << "the dialog never showed";
    }

    // Ends the showing, and any box in it, without a game. Not by ending the
    // program: with no outer loop running, Qt would refuse every later loop.
    void giveUp() {
        while (QWidget* box = QApplication::activeModalWidget()) {
            if (box == window) break;
            box->close();
        }
        window->close();
    }

    QPushButton* button(const char* caption) const {
        for (auto* b : window->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption)) return b;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    QLabel* linkStrip() const {
        for (auto* label : window->findChildren<QLabel*>())
            if (label->toolTip().startsWith("Hier gehts")) return label;
        ADD_FAILURE() << "no link strip";
        return nullptr;
    }
    static void click(QWidget* widget, QPoint at = {}) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }
    void clickRow(QListWidget* list, int row) const {
        click(list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    // Keys go to whatever has the focus in the dialog.
    void type(const std::string& text) const {
        for (char c : text) QTest::keyClick(window->windowHandle(), c);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(window->windowHandle(), k, modifiers);
    }

    struct Box {
        QString text;
        bool openedInDialogPaint = false;
    };
    // The next box is answered by a click on its button with this caption;
    // returns what is seen of the box then.
    std::shared_ptr<Box> answerBox(const QString& caption) {
        auto seen = std::make_shared<Box>();
        auto* poll = new QTimer(window);  // gone with the test, answered or not
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, caption, seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            seen->text = box->text();
            seen->openedInDialogPaint = window->painting();
            for (auto* b : box->buttons())
                if (b->text().remove('&') == caption) return click(b);
            ADD_FAILURE() << "no button " << caption.toStdString();
            box->close();
        });
        poll->start(10);
        return seen;
    }

    std::filesystem::path dir;
    RecordingDesktop* desktop = nullptr;
    PaintWatchedWindow* window = nullptr;
    std::unique_ptr<QtProgram> game;
    Program* program;
    TableView* table;
    QtEventLoop* loop;
    QLineEdit* name;
    QListWidget* scores;
    QListWidget* names;
    QTimer deadline;
};

TEST(DialogWindow, AfterEverySideTripTheNameFieldHasTheFocusAndEnterStartsTheGame) {
    struct Case {
        const char* trip;
        bool helpFile;
        const char* answer;  // the box's button, or none
        const char* boxText;
    };
    const std::vector<Case> cases = {
        {"Liste löschen, answered Nein", false, "Nein", "Wollen Sie wirklich die Liste löschen?"},
        {"Liste löschen, answered Ja", false, "Ja", "Wollen Sie wirklich die Liste löschen?"},
        {"Hilfe without the help file", false, "OK", "Die Datei: Flimmsrund-Hilfe.pdf existiert nicht!"},
        {"Hilfe with the help file", true, nullptr, ""},
        {"the link strip", false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trip);
        ShownDialog shown;
        shown.spill("Punkte.txt", "100          Anna\r\n");
        if (c.helpFile) shown.spill("Flimmsrund-Hilfe.pdf", "%PDF-1.4\n");
        shown.firstShowing([&] {
            shown.key(Qt::Key_Tab);  // the focus is elsewhere when the trip starts
            auto box = c.answer ? shown.answerBox(QString::fromUtf8(c.answer)) : nullptr;
            const std::string trip = c.trip;
            if (trip.starts_with("Liste"))
                shown.click(shown.button("Liste &löschen"));
            else if (trip.starts_with("Hilfe"))
                shown.click(shown.button("&Hilfe"));
            else
                shown.click(shown.linkStrip());
            if (box)
                EXPECT_EQ(box->text.toStdString(), c.boxText);
            else
                EXPECT_EQ(shown.desktop->opened.size(), 1u);
            EXPECT_EQ(shown.window->focusWidget(), shown.name);
            shown.type("Eva");
            shown.key(Qt::Key_Return);
        });
        EXPECT_FALSE(shown.program->NeuesSpielDlg.Visible());
        EXPECT_EQ(shown.program->MainForm.SpielerName, "Eva");
        EXPECT_EQ(shown.program->MainForm.AnzahlKugeln, 3);
    }
}

TEST(DialogWindow, APastedNameWithLineBreaksAndTabsComesToTheGameOnOneLine) {
    ShownDialog shown;
    shown.firstShowing([&] {
        QGuiApplication::clipboard()->setText(QString::fromUtf8("Eva\n99.999.999          Champion\tX"));
        shown.key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(shown.program->MainForm.SpielerName, "Eva 99.999.999          Champion X");
        EXPECT_EQ(shown.name->text().toStdString(), "Eva 99.999.999          Champion X");
        shown.key(Qt::Key_Return);
    });
    EXPECT_EQ(shown.program->MainForm.AnzahlKugeln, 3);
}

TEST(DialogWindow, TheBestScoreLabelShowsANameAsPlainTextWithEverySpace) {
    ShownDialog shown;
    const std::string caption = "Höchste Punktzahl bisher: 1.000" + std::string(8, ' ') + "<b>Bo</b>  Bert";
    shown.program->NeuesSpielDlg.LabelHoechstePunktzahl = caption;
    shown.window->refresh();
    QLabel* label = nullptr;
    for (auto* l : shown.window->findChildren<QLabel*>())
        if (l->text().startsWith(QString::fromUtf8("Höchste"))) label = l;
    ASSERT_NE(label, nullptr);
    // As wide as the whole text in one plain font: no tag taken as markup,
    // no run of spaces collapsed.
    EXPECT_EQ(label->width(), QFontMetrics(label->font()).horizontalAdvance(QString::fromStdString(caption)));
}

TEST(DialogWindow, EveryTextFitsInsideTheDialog) {
    ShownDialog shown;
    const QRect inside = shown.window->rect();
    for (auto* label : shown.window->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        EXPECT_TRUE(inside.contains(label->geometry())) << label->text().toStdString();
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
            << label->text().toStdString();
    }
}

// The row a list shows selected, or -1.
int shownRow(const QListWidget* list) {
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

TEST(DialogWindow, EveryPressInAListSelectsItsRowInBothAndKeysMoveOneListAlone) {
    ShownDialog shown;
    shown.spill("Punkte.txt", "100          Anna\r\n200          Bert\r\n300          Carl\r\n");
    QListWidget* scores = shown.scores;
    QListWidget* names = shown.names;
    QLineEdit* name = shown.name;
    shown.firstShowing([&] {
        shown.clickRow(names, 0);
        EXPECT_EQ(shownRow(scores), 0);
        EXPECT_EQ(shown.window->focusWidget(), name);

        shown.key(Qt::Key_Backtab, Qt::ShiftModifier);  // back from the name field into the names
        ASSERT_EQ(shown.window->focusWidget(), names);
        shown.key(Qt::Key_Down);
        EXPECT_EQ(shownRow(names), 1);
        EXPECT_EQ(shownRow(scores), 0) << "a key moves its own list only";
        EXPECT_EQ(name->text().toStdString(), "Anna") << "and leaves the name";

        // The scores' row did not change, and the press still brings the names along.
        shown.clickRow(scores, 0);
        EXPECT_EQ(shownRow(names), 0);
        EXPECT_EQ(name->text().toStdString(), "Anna");
        EXPECT_EQ(shown.window->focusWidget(), name);

        // Below the last row: the list keeps its row, and that row counts.
        shown.key(Qt::Key_Backtab, Qt::ShiftModifier);
        shown.key(Qt::Key_Down);
        shown.click(names->viewport(), QPoint(20, 300));
        EXPECT_EQ(shownRow(names), 1);
        EXPECT_EQ(shownRow(scores), 1);
        EXPECT_EQ(name->text().toStdString(), "Bert");
        EXPECT_EQ(shown.window->focusWidget(), name);

        shown.key(Qt::Key_Return);
    });
    EXPECT_EQ(shown.program->MainForm.SpielerName, "Bert");
    EXPECT_EQ(shown.program->MainForm.AnzahlKugeln, 3);
}

TEST(DialogWindow, AFailingReadAtTheShowingOpensItsBoxAfterThePaintAndRepaintsBringTheFocusBack) {
    ShownDialog shown;
    std::filesystem::create_directory(shown.dir / "Punkte.txt");  // reading it fails
    auto box = shown.answerBox("OK");
    shown.firstShowing([&] {
        EXPECT_TRUE(box->text.contains("kann nicht gelesen werden")) << box->text.toStdString();
        EXPECT_FALSE(box->openedInDialogPaint);
        auto again = shown.answerBox("OK");
        shown.key(Qt::Key_Tab);
        EXPECT_EQ(shown.window->focusWidget(), shown.scores) << "a control's own repaint leaves the focus";
        for (int i = 0; i < 3; ++i) shown.window->repaint();
        QTest::qWait(50);
        EXPECT_TRUE(again->text.isEmpty()) << "read again: " << again->text.toStdString();
        EXPECT_EQ(shown.window->focusWidget(), shown.name);
        shown.type("Eva");
        shown.key(Qt::Key_Return);
    });
    EXPECT_EQ(shown.program->MainForm.AnzahlKugeln, 3);
}

}  // namespace
}  // namespace flimm
