// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "GameFixture.h"
#include "dialog/Records.h"

namespace flimm::test {
namespace {

// Ends the program at different moments of play and checks what is left in the score list and the
// ini file. The fixture puts one old row on disk first; a test then brings the game to some state,
// ends the session or asks for a save through act, and runs the simulated loop until it is ending.
// Files are compared whole, so blanks and line ends count. The last tests start another Program in
// the same directory, or put a directory where the lock file belongs.
const std::string kTen(10, ' ');
const std::string kOldRows = "1.000" + kTen + "Ute\r\n";

// The desktop ends the program: logout, a closed terminal, Ctrl+C.
class SessionTest : public GameTest {
protected:
    // The old row is written before the base fixture's setup, so whatever that setup starts
    // already finds it on disk.
    void SetUp() override {
        spill(list(), kOldRows);
        GameTest::SetUp();
    }
    std::filesystem::path list() const { return dir.path / "Punkte.txt"; }
    void endSession() {
        act([this] { program->endSession(); });
    }
    // A failed ASSERT_TRUE leaves only this helper; the test that called it goes on to its own
    // checks.
    void endSessionAndWait() {
        endSession();
        ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 1000));
        loop.advance(100);  // whatever waited behind the end runs out
    }
};

TEST_F(SessionTest, DuringAGameTheGameIsRecordedAndItsBestScoreKeptAsEscWould) {
    playWith(12345);
    endSessionAndWait();
    // A game broken off is listed below the old row, while the tests of a lost game expect it
    // above.
    EXPECT_EQ(slurp(list()), kOldRows + "12.345" + kTen + "Eva\r\n");
    // The ini value joins score and name: 12345 without the thousands dot, 13 blanks in all, the
    // name and one trailing blank.
    EXPECT_EQ(slurp(dir.path / "flimmsen.ini"),
              "[Einstellungen]\r\nHoechstePunktzahl=12345" + std::string(11, ' ') + "  Eva \r\n");
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(SessionTest, WhileThePauseQuestionIsOpenTheGameIsRecordedOnceWithoutThePenalty) {
    playWith(12345);
    act([this] { game().FormKeyDown(kKeyP); });
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    endSessionAndWait();
    EXPECT_FALSE(desktop.boxOpen);
    EXPECT_EQ(slurp(list()), kOldRows + "12.345" + kTen + "Eva\r\n");
    EXPECT_EQ(desktop.boxes.size(), 1u);
    // The label still shows the full score, so the open question took nothing off it.
    EXPECT_EQ(scene().PunktestandLabel.Caption, "12.345");
}

// The desktop asks for the data before it ends the session: the list as it
// stands is written back, and the game goes on.
TEST_F(SessionTest, TheDesktopsRequestToSaveWritesTheListBackDuringAGame) {
    // Three blanks and a bare line feed here against ten blanks and CR LF below: the expected text
    // can only come from a real rewrite.
    spill(list(), "12.345   Hans\n");  // rows a rewrite changes
    program.reset();
    build();
    playWith(300);
    act([this] { program->commitData(); });
    loop.advance(10);
    // The running game's 300 is missing on purpose, since a save request records no game.
    EXPECT_EQ(slurp(list()), "12.345" + kTen + "Hans\r\n");
    EXPECT_FALSE(loop.ending());
}

TEST_F(SessionTest, InTheDialogAfterAGameTheFinishedGameIsOnTheListOnce) {
    loseAGame(500);
    const std::string saved = "500" + kTen + "  Eva\r\n" + kOldRows;
    EXPECT_EQ(slurp(list()), saved);  // saved when the game ended
    endSessionAndWait();
    EXPECT_EQ(slurp(list()), saved);
}

TEST_F(SessionTest, AnEndBeforeTheDialogHasSetItselfUpStillRecordsTheFinishedGame) {
    startFirstGame("Eva");
    missEveryBall();
    setScore(700);
    // Showing 1 is the dialog the game was started from, so 2 is the one that follows the lost
    // game.
    ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
    endSession();  // before the showing's paint
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 1000));
    EXPECT_EQ(slurp(list()), "700" + kTen + "Eva\r\n" + kOldRows);
}

TEST_F(SessionTest, InTheFirstDialogTheListIsWrittenBackAsAbbrechenWould) {
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    act([this] { dialog().LoeschenButtonClick(); });  // the question stays open
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    endSessionAndWait();
    EXPECT_EQ(slurp(list()), kOldRows);
    EXPECT_EQ(dialog().ListBox1.size(), 1u) << "the open question was not taken for a yes";
}

TEST_F(SessionTest, ASecondEndWhileTheFirstIsHandledChangesNothing) {
    playWith(300);
    std::filesystem::remove(list());
    std::filesystem::create_directory(list());  // the save fails, and its box waits
    endSession();
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 100));
    // Arrives while the first end still waits in its failure box. Handling it anew would show as a
    // second box or as another row with 300.
    endSession();
    loop.advance(50);
    desktop.answerNextBox(true);
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 1000));
    EXPECT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"1.000", "300"}));
}

// A second copy of the game started in the same directory.
struct SecondCopy {
    explicit SecondCopy(const std::string& directory)
        : program(loop, desktop, pictures, directory, "about:flimmsrund"), view(loop, program.NeuesSpielDlg) {
        // The view is declared last and needs the program's dialog, so it can be handed over only
        // once all members exist.
        program.NeuesSpielDlg.setView(view);
    }
    // The order of these members matters: each is built from ones above it, and they are destroyed
    // in reverse.
    SimEventLoop loop;
    ScriptedDesktop desktop{loop};
    SyntheticPictures pictures;
    Program program;
    SimDialogView view;
};

// A directory iterator gives no fixed order, hence the sort. It goes by character code, so the dot
// file comes first and capitals come before small letters.
std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SessionTest, ASecondCopySaysSoAndEndsWithoutTouchingEitherFile) {
    // Contents a rewrite would change.
    const std::string rows = "12.345   Hans\n";
    const std::string ini = "[Einstellungen]\nHoechstePunktzahl=500 Ute\n";
    spill(list(), rows);
    spill(dir.path / "flimmsen.ini", ini);
    // Its box answered, or the desktop ending it while the box is open.
    for (const bool answered : {true, false}) {
        // Each pass builds a fresh copy while the fixture's program still holds the directory.
        SecondCopy second(dir.str());
        EXPECT_TRUE(second.program.anotherGameRuns());
        second.loop.startProgram([&] { second.program.start(); });
        ASSERT_TRUE(second.loop.runUntil([&] { return second.desktop.boxOpen; }, 1000));
        second.loop.post(0, [&] {
            if (answered)
                second.desktop.answerNextBox(true);
            else
                second.program.endSession();
        });
        ASSERT_TRUE(second.loop.runUntil([&] { return second.loop.ending(); }, 1000)) << answered;
        second.loop.advance(100);
        ASSERT_EQ(second.desktop.boxes.size(), 1u);
        EXPECT_EQ(second.desktop.boxes[0].kind, "message");
        EXPECT_EQ(second.desktop.boxes[0].text, "Flimmsrund läuft schon in diesem Verzeichnis.");
        EXPECT_EQ(second.view.showings, 0);
        // The ini file holds 500, so a 0 here shows that the second copy stopped before reading
        // it.
        EXPECT_EQ(second.program.NeuesSpielDlg.Hoechstpunktzahl, 0) << "the record was read";
    }
    EXPECT_EQ(slurp(list()), rows);
    EXPECT_EQ(slurp(dir.path / "flimmsen.ini"), ini);
    EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{".flimmsrund.lock", "Punkte.txt", "flimmsen.ini"}));

    // Once the first has ended, the next start is a game like any other.
    loop.stopProgram();
    // The first program has to be gone before the next is built, or the next would find the
    // directory taken again.
    program.reset();
    SecondCopy next(dir.str());
    EXPECT_FALSE(next.program.anotherGameRuns());
}

TEST_F(SessionTest, ADirectoryThatCannotBeLockedStillPlays) {
    program.reset();
    std::filesystem::remove(dir.path / ".flimmsrund.lock");
    std::filesystem::create_directory(dir.path / ".flimmsrund.lock");  // nothing to open there
    build();
    // Failing to open the lock file must not be taken for another running game, or the player
    // could not start at all.
    EXPECT_FALSE(program->anotherGameRuns());
    startFirstGame();
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"1.000"}));
}

}  // namespace
}  // namespace flimm::test
