// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <functional>
#include <vector>

#include "GameFixture.h"

namespace flimm::test {
namespace {

const std::string kTen(10, ' ');
const std::string kOldRows = "1.000" + kTen + "Ute\r\n";

// The run ends once, however the player goes on pressing while the waits
// that were running run out.
class RunEndTest : public GameTest {
protected:
    void SetUp() override {
        spill(list(), kOldRows);
        GameTest::SetUp();
    }
    std::filesystem::path list() const { return dir.path / "Punkte.txt"; }
    // The file a save leaves behind: every save replaces it.
    ino_t listFile() const {
        struct stat st {};
        return ::stat(list().c_str(), &st) == 0 ? st.st_ino : 0;
    }

    // Everything a player can do, each input as Qt delivers it: while a box
    // is open only the box hears (Esc there answers No), while the dialog
    // is shown the table hears nothing, and a click already on its way
    // still reaches a dialog that has just hidden.
    void keepPressing(std::int64_t forMs) {
        const std::vector<std::function<void()>> table{
            [this] { game().FormKeyDown(kKeyEscape); },
            [this] { game().FormKeyDown(kKeyP); },
            [this] {
                game().mousePress({350, 660}, true);
            },
            [this] { game().mouseRelease(true); },
        };
        const std::vector<std::function<void()>> inDialog{
            [this] { dialog().Edit1Change("Neu"); },
            [this] { dialog().Edit1KeyDown(kKeyEnter); },
            [this] { dialog().Button2Click(); },
            [this] {
                dialog().ListBox2MouseDown(0);
                dialog().ListBox2DblClick();
            },
            [this] { dialog().Button1Click(); },
            [this] { dialog().Image1Click(); },
            [this] { dialog().LoeschenButtonClick(); },
            [this] { dialog().CancelBtnClick(); },
            [this] { dialog().Edit1KeyDown(27); },
        };
        const int paddleTop = scene().balken.Top;
        const auto scoreShown = [this] {
            std::string digits;
            for (char c : scene().PunktestandLabel.Caption)
                if (c != '.') digits += c;
            return std::stoi(digits);
        };
        const int score = scoreShown();
        std::size_t next = 0;
        for (std::int64_t t = 0; t < forMs && !loop.programFinished(); t += 30, ++next) {
            act([&, next] {
                if (desktop.boxOpen) {
                    desktop.answerNextBox(false);
                    return;
                }
                if (!dialog().Visible()) table[next % table.size()]();
                inDialog[next % inDialog.size()]();
            });
            loop.advance(30);
            ASSERT_EQ(scene().balken.Top, paddleTop) << "a press pushed the paddle";
            ASSERT_GE(scoreShown(), score) << "a new game began";
        }
    }
    // The end has begun at the current virtual time: the player goes on for
    // a while, and the program ends once the wait that was running is over.
    void keepPressingUntilTheEnd() {
        const auto begun = loop.now();
        const auto showings = view->showings;
        const auto boxes = desktop.boxes.size();
        keepPressing(4000);
        ASSERT_TRUE(runUntil([&] { return loop.programFinished(); }, 1000));
        EXPECT_LE(loop.now() - begun, 3500 + 30) << "a new wait began after the end";
        EXPECT_EQ(view->showings, showings) << "the dialog showed again";
        EXPECT_EQ(desktop.boxes.size(), boxes) << desktop.boxes.back().text;
        EXPECT_EQ(desktop.opened, std::vector<std::string>{});
    }
    void endWith(int key) {
        act([this, key] {
            shownAtEnd = scene().PunktestandLabel.Caption;
            game().FormKeyDown(key);
        });
    }

    std::string shownAtEnd;
};

TEST_F(RunEndTest, EscDuringTheWaitBetweenBallsRecordsTheGameOnceHoweverLongItIsHeld) {
    playWith(12345, "Eva");
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return game().AnzahlKugeln == 2; }, 30000));
    loop.advance(600);  // the next ball waits for its serve
    endWith(kKeyEscape);
    loop.advance(0);
    const auto saved = listFile();
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), kOldRows + "12.345" + kTen + "Eva\r\n");
    EXPECT_EQ(listFile(), saved) << "saved again";
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(RunEndTest, ABallLostBehindTheEndsErrorBoxIsNotServedAgain) {
    playWith(700, "Eva");
    missEveryBall();
    std::filesystem::create_directory(dir.path / "flimmsen.ini");  // a best score that cannot be kept
    endWith(kKeyEscape);
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    ASSERT_TRUE(runUntil([&] { return game().AnzahlKugeln == 2; }, 30000));
    const auto showings = view->showings;
    act([this] { desktop.answerNextBox(true); });
    ASSERT_TRUE(runUntil([&] { return loop.programFinished(); }, 100)) << "a serve waits after the end";
    EXPECT_EQ(view->showings, showings);
    EXPECT_EQ(slurp(list()), kOldRows + "700" + kTen + "Eva\r\n");
}

TEST_F(RunEndTest, EscDuringATunnelRideRecordsTheGameOnce) {
    playWith(12345, "Eva");
    act([this] {
        ball().Left = 192;
        ball().Top = 200;
    });
    ASSERT_TRUE(runUntil([&] { return scene().Tunnelfahrt.Visible; }, 20));
    endWith(kKeyEscape);
    loop.advance(0);
    ASSERT_TRUE(scene().Tunnelfahrt.Visible) << "the ride is over already";
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), kOldRows + shownAtEnd + kTen + "Eva\r\n");
}

TEST_F(RunEndTest, ThePauseAnsweredNeinDuringAServeRecordsTheGameOnce) {
    playWith(12345, "Eva");
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return game().AnzahlKugeln == 2; }, 30000));
    desktop.answerNextBox(false, 200);
    endWith(kKeyP);
    ASSERT_TRUE(runUntil([&] { return dialog().runEnding(); }, 1000));
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), kOldRows + "2.345" + kTen + "Eva\r\n");
    ASSERT_EQ(desktop.boxes.size(), 1u) << "asked again";
}

TEST_F(RunEndTest, BeforeTheFirstDialogNoGameIsListedAndNoDialogOpens) {
    showMainWindow();
    loop.advance(100);  // the first serve waits before the dialog
    endWith(kKeyEscape);
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), kOldRows);
    EXPECT_EQ(view->showings, 0);
}

TEST_F(RunEndTest, TheSessionsEndThenEscRecordsTheGameOnce) {
    playWith(700, "Eva");
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return game().AnzahlKugeln == 2; }, 30000));
    act([this] { program->endSession(); });
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), kOldRows + "700" + kTen + "Eva\r\n");
}

// Abbrechen while the serve that starts the game waits, the dialog still up.
TEST_F(RunEndTest, AbbrechenDuringTheStartingServeStartsNoGameAndListsNone) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    loop.advance(0);
    dialog().Edit1Change("Eva");
    pressEnter();
    loop.advance(100);
    ASSERT_TRUE(dialog().Visible());
    act([this] { dialog().CancelBtnClick(); });
    loop.advance(0);
    const auto saved = listFile();
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), kOldRows);
    EXPECT_EQ(listFile(), saved) << "saved again";
    EXPECT_FALSE(ball().Visible);
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption.find("3 Kugeln"), std::string::npos) << "the game was given its balls";
}

TEST_F(RunEndTest, AbbrechenBeforeTheGameOverDialogHasSetItselfUpListsTheFinishedGame) {
    startFirstGame("Eva");
    missEveryBall();
    setScore(700);
    ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
    act([this] { dialog().CancelBtnClick(); });  // before the showing's paint
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 1000));
    const auto saved = listFile();
    keepPressingUntilTheEnd();
    EXPECT_EQ(slurp(list()), "700" + kTen + "Eva\r\n" + kOldRows);
    EXPECT_EQ(listFile(), saved) << "saved again";
}

TEST_F(RunEndTest, AbbrechenBeforeTheSetUpOfAShowingWhoseListCannotBeSavedSaysSoOnce) {
    startFirstGame("Eva");
    missEveryBall();
    std::filesystem::remove(list());
    std::filesystem::create_directory(list());
    ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
    act([this] { dialog().CancelBtnClick(); });  // before the showing's paint
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    act([this] { desktop.answerNextBox(true); });
    ASSERT_TRUE(runUntil([&] { return loop.programFinished(); }, 1000));
    ASSERT_EQ(desktop.boxes.size(), 1u) << desktop.boxes.back().text;
    EXPECT_EQ(desktop.boxes[0].kind, "error");
}

// A click or key already on its way as the dialog hides behind a started
// game: the game goes on, the program too.
TEST_F(RunEndTest, InputOnItsWayToTheHiddenDialogChangesNothing) {
    playWith(500, "Eva");
    for (auto input : std::vector<std::function<void()>>{
             [this] { dialog().Button2Click(); }, [this] { dialog().ListBox2DblClick(); },
             [this] { dialog().CancelBtnClick(); }, [this] { dialog().LoeschenButtonClick(); },
             [this] { dialog().Button1Click(); }, [this] { dialog().Image1Click(); }}) {
        act(input);
        loop.advance(100);
        ASSERT_GE(game().Punktestand, 500) << "a new game began";
    }
    EXPECT_EQ(view->showings, 1);
    EXPECT_FALSE(loop.ending());
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_TRUE(desktop.opened.empty());
}

// The end's own error box (the best score cannot be kept) is open when the
// desktop ends the program, or the X server goes away.
struct Interruption {
    const char* name;
    bool beganWithEsc;  // else the session's end began it
    bool displayLost;   // else the session's end comes (again)
    bool listFails;     // else the best score cannot be kept
};

class InterruptedEndTest : public RunEndTest, public ::testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedEndTest, TheEndIsFinishedOnceWithNoSecondBox) {
    const auto& c = GetParam();
    playWith(700, "Eva");
    if (c.listFails) {
        std::filesystem::remove(list());
        std::filesystem::create_directory(list());
    } else {
        std::filesystem::create_directory(dir.path / "flimmsen.ini");
    }
    act([this, c] {
        if (c.beganWithEsc)
            game().FormKeyDown(kKeyEscape);
        else
            program->endSession();
    });
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    if (!c.listFails) {
        ASSERT_EQ(slurp(list()), kOldRows) << "saved before the box";
    }
    std::string said;
    act([&, c] {
        if (!c.displayLost) {
            program->endSession();
            return;
        }
        desktop.displayGone = true;
        said = program->wayOutWithoutDisplay();
        program->endWithoutDisplay();
        throw SimStopped{};  // the process exits: nothing below returns
    });
    ASSERT_TRUE(runUntil([&] { return loop.programFinished(); }, 4000));
    if (c.listFails) {
        EXPECT_TRUE(std::filesystem::is_directory(list()));
    } else {
        EXPECT_EQ(slurp(list()), kOldRows + "700" + kTen + "Eva\r\n") << c.name;
    }
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"1.000", "700"})) << c.name;
    ASSERT_EQ(desktop.boxes.size(), 1u) << c.name << ": " << desktop.boxes.back().text;
    if (c.displayLost) {
        EXPECT_EQ(said, "Die Verbindung zum X-Server ist abgebrochen; das begonnene Ende wird abgeschlossen.");
    }
}

INSTANTIATE_TEST_SUITE_P(RunEnd, InterruptedEndTest,
                         ::testing::Values(Interruption{"EscThenSessionEnd", true, false, false},
                                           Interruption{"EscThenDisplayLost", true, true, false},
                                           Interruption{"SessionEndThenSessionEndAgain", false, false, false},
                                           Interruption{"SessionEndThenDisplayLost", false, true, false},
                                           Interruption{"EscThenDisplayLostInTheFailedSavesBox", true, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// What the program says on stderr as the X server goes: what it really does.
// In the dialog: as Abbrechen would, or, with Abbrechen's save behind its
// error box, the end that has begun.
TEST_F(RunEndTest, WithoutADisplayInTheDialogTheProgramSaysWhatItsEndDoes) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    EXPECT_EQ(program->wayOutWithoutDisplay(),
              "Die Verbindung zum X-Server ist abgebrochen; das Programm endet wie mit Abbrechen.");
    std::filesystem::remove(list());
    std::filesystem::create_directory(list());
    act([this] { dialog().CancelBtnClick(); });
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    EXPECT_TRUE(dialog().Visible());
    EXPECT_EQ(program->wayOutWithoutDisplay(),
              "Die Verbindung zum X-Server ist abgebrochen; das begonnene Ende wird abgeschlossen.");
    for (int box = 0; box < 3 && !loop.programFinished(); ++box) {
        act([this] { desktop.answerNextBox(true); });
        runUntil([&] { return loop.programFinished(); }, 200);
    }
    EXPECT_TRUE(loop.programFinished());
}

TEST_F(RunEndTest, WithoutADisplayTheProgramSaysWhatItsEndDoes) {
    EXPECT_EQ(program->wayOutWithoutDisplay(),
              "Die Verbindung zum X-Server ist abgebrochen; das Programm endet wie mit Esc.");
    playWith(700, "Eva");
    EXPECT_EQ(program->wayOutWithoutDisplay(),
              "Die Verbindung zum X-Server ist abgebrochen; das Spiel endet wie mit Esc.");
    act([this] { game().FormKeyDown(kKeyEscape); });
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    EXPECT_EQ(program->wayOutWithoutDisplay(), "Die Verbindung zum X-Server ist abgebrochen; das Programm endet.");
}

}  // namespace
}  // namespace flimm::test
