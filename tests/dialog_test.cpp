// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "GameFixture.h"
#include "dialog/Records.h"

namespace flimm::test {
namespace {

// Exercises the score dialog by calling its handlers and then comparing what it holds, the boxes
// it raised and the bytes in Punkte.txt and flimmsen.ini. A test writes the files it needs first:
// the record is read when start() brings the dialog up and again when a game starts, the list at
// the first showing. Handlers that can raise a box or end the program run inside act, and the
// loop's clock is then moved on until the effect shows. Several tests finish through cancel(),
// which saves the list, so that the file can be checked afterwards.
const std::string kTen(10, ' ');

class DialogTest : public GameTest {
protected:
    // Opens the first showing, with the files as given.
    void openFirstDialog() {
        showMainWindow();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run after a dialog that did not show.
        ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
        loop.advance(0);  // the showing is set up once the dialog has painted
    }
    // Saves the list and ends the program. If the save will raise a box, its answer has to be
    // queued before this call, as in AListThatCannotBeReadIsNeverReplaced.
    void cancel() {
        act([&] { dialog().CancelBtnClick(); });
        ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    }
};

TEST_F(DialogTest, CreationReadsTheBestScore) {
    EXPECT_EQ(dialog().LabelHoechstePunktzahl, "Höchste Punktzahl bisher: ");
    EXPECT_EQ(dialog().Hoechstpunktzahl, 0);
    spill(dir.path / "flimmsen.ini", "[Einstellungen]\nHoechstePunktzahl=1234567           Hans Peter\n");
    start();
    // The file holds the bare number and the label groups it, 1234567 as 1.234.567, with a
    // narrower gap before the name than the file has.
    EXPECT_EQ(dialog().LabelHoechstePunktzahl, "Höchste Punktzahl bisher: 1.234.567        Hans Peter");
    EXPECT_EQ(dialog().Hoechstpunktzahl, 1234567);
}

TEST_F(DialogTest, ABrokenRecordAtCreationIsReportedAndTheDialogStillWorks) {
    spill(dir.path / "flimmsen.ini", "[Einstellungen]\nHoechstePunktzahl=12a  Hans\n");
    // Queued before start() because the failed read happens in there, while its box opens later.
    desktop.answerNextBox(true);
    start();
    EXPECT_TRUE(desktop.boxes.empty());  // shown once the program stands
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return dialog().Visible(); }, 2000));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].kind, "error");
    EXPECT_EQ(desktop.boxes[0].text, "'12a' ist kein gültiger Integerwert.");
    // The label reads as it does with no record at all.
    EXPECT_EQ(dialog().LabelHoechstePunktzahl, "Höchste Punktzahl bisher: ");
}

// The file is sound when the dialog is created and broken only after it shows, so the failure
// comes from the second read, the one Enter sets off.
TEST_F(DialogTest, ABrokenRecordAtGameStartKeepsTheDialogOpen) {
    openFirstDialog();
    spill(dir.path / "flimmsen.ini", "[Einstellungen]\nHoechstePunktzahl=x\n");
    desktop.answerNextBox(true);
    pressEnter();
    // Time enough for a ball to show, had the game started after all.
    loop.advance(1000);
    EXPECT_TRUE(dialog().Visible());
    EXPECT_FALSE(ball().Visible);  // no ball served
    EXPECT_EQ(desktop.boxes.size(), 1u);
}

TEST_F(DialogTest, FirstShowingReadsTheListAndAbbrechenWritesItBackNormalised) {
    // One row for each shape of line: a plain one, a single word that gives no row, points with
    // only blanks after them, a tab as separator with blanks at the end, and a dash with blanks
    // before it as an earlier save writes it.
    spill(dir.path / "Punkte.txt",
          "12.345   Hans\r\nnurEinWort\n500     \r\n7.000\t Eva Maria  \n1.000" + kTen + "     -\r\n");
    openFirstDialog();
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"12.345", "500", "7.000", "1.000"}));
    // A missing name becomes a dash behind five blanks. Read from a file, that same dash loses its
    // blanks, so the rows for 500 and 1.000 differ here.
    EXPECT_EQ(dialog().ListBox2, (std::vector<std::string>{"Hans", "     -", "Eva Maria", "-"}));
    EXPECT_EQ(dialog().Edit1, "");
    EXPECT_EQ(dialog().Caption, "");
    cancel();
    // Every row is written as points, ten blanks and name with CR LF, whatever separated them
    // before; the line without points is gone.
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "12.345" + kTen + "Hans\r\n500" + kTen + "     -\r\n7.000" + kTen +
                                                  "Eva Maria\r\n1.000" + kTen + "-\r\n");
}

TEST_F(DialogTest, AFinishedGameIsRecordedOnceHoweverOftenTheDialogRepaints) {
    spill(dir.path / "flimmsen.ini", "[Einstellungen]\nHoechstePunktzahl=9000           Ute\n");
    start();
    loseAGame(12345);
    // Recording is tied to the showing and not to the paint: a paint that recorded again would add
    // a second row of 12.345.
    for (int i = 0; i < 3; ++i) view->paint();
    EXPECT_EQ(dialog().ListBox1, (std::vector<std::string>{"12.345"}));
    EXPECT_EQ(dialog().ListBox2, (std::vector<std::string>{"  Eva"}));
    EXPECT_EQ(dialog().Edit1, "  Eva");
    EXPECT_EQ(dialog().Caption, "Nochmal die Kugel flimmsen?");
    // The label still shows what was read when the game started.
    EXPECT_EQ(dialog().LabelHoechstePunktzahl, "Höchste Punktzahl bisher: 9.000        Ute");
    // The better score replaces Ute's entry and keeps the file's bare line feeds; the file made
    // from nothing in TheHiddenSpinnerWritesTheSpeed gets CR LF.
    EXPECT_EQ(slurp(dir.path / "flimmsen.ini"),
              "[Einstellungen]\nHoechstePunktzahl=12345" + std::string(11, ' ') + "  Eva\n");
    // On disk at once, whatever ends the evening next.
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "12.345" + kTen + "  Eva\r\n");
    EXPECT_FALSE(loop.ending());
}

// A tie keeps the older holder: 0 against a stored 0 is not better, so the file stays the same
// byte for byte.
TEST_F(DialogTest, AGameWithTheStoredBestScoreDoesNotReplaceIt) {
    const std::string ini = "[Einstellungen]\r\nHoechstePunktzahl=0           Ute\r\n";
    spill(dir.path / "flimmsen.ini", ini);
    start();
    loseAGame(0);
    EXPECT_EQ(slurp(dir.path / "flimmsen.ini"), ini);
}

// Setting up the first showing empties the name field, so a repaint that ran the setup again would
// wipe what was typed.
TEST_F(DialogTest, ANameTypedAtTheFirstShowingSurvivesARepaint) {
    openFirstDialog();
    dialog().Edit1Change("Kla");
    view->paint();
    EXPECT_EQ(dialog().Edit1, "Kla");
    EXPECT_EQ(game().SpielerName, "Kla");
}

TEST_F(DialogTest, AFailingReadAtTheShowingOpensItsBoxOnlyAfterThePaintAndOnlyOnce) {
    std::filesystem::create_directory(dir.path / "Punkte.txt");  // reading it fails
    // The box stays open for 10 ms before it is answered, which leaves time to look at the view
    // while it is up; the advance of 20 below takes it past the answer.
    desktop.answerNextBox(true, 10);
    showMainWindow();
    ASSERT_TRUE(runUntil([&] { return desktop.boxOpen; }, 2000));
    EXPECT_FALSE(view->painting());
    EXPECT_EQ(desktop.boxes[0].kind, "error");
    loop.advance(20);
    // The paint starts with a clip in force and has to end with none, and it must not try the
    // failed read again, which would raise a second box.
    desktop.clip = Rect{0, 0, 1280, 1024};
    view->paint();
    EXPECT_EQ(desktop.clip, std::nullopt);
    EXPECT_EQ(desktop.boxes.size(), 1u);
}

TEST_F(DialogTest, ClickingARowSelectsItInBothListsAndTakesItsName) {
    spill(dir.path / "Punkte.txt", "100 Anna\r\n200 Bert\r\n");
    openFirstDialog();
    dialog().ListBox1MouseDown(1);
    // Rows count from 0, so 1 is Bert. One index serves both lists.
    EXPECT_EQ(dialog().ItemIndex, 1);
    EXPECT_EQ(dialog().Edit1, "Bert");
    dialog().ListBox2MouseDown(-1);  // a press below the rows keeps the selection
    EXPECT_EQ(dialog().Edit1, "Bert");
    // The press selects Anna and the double click then starts the game under her name, so the
    // order of the two calls matters.
    act([&] {
        dialog().ListBox2MouseDown(0);
        dialog().ListBox2DblClick();
    });
    ASSERT_TRUE(runUntil([&] { return !dialog().Visible(); }, 2000));
    EXPECT_EQ(game().SpielerName, "Anna");
    EXPECT_EQ(scene().AnzahlKugelnLabel.Caption, "3 Kugeln");
}

TEST_F(DialogTest, DeletingAsksFirstAndOnlyTheNextSaveTouchesTheFile) {
    spill(dir.path / "Punkte.txt", "100 Anna\r\n");
    openFirstDialog();
    desktop.answerNextBox(false);
    act([&] { dialog().LoeschenButtonClick(); });
    // Lets the question open and take its queued answer.
    loop.advance(1);
    EXPECT_EQ(dialog().ListBox1.size(), 1u);
    desktop.answerNextBox(true);
    act([&] { dialog().LoeschenButtonClick(); });
    loop.advance(1);
    EXPECT_EQ(desktop.boxes.back().text, "Wollen Sie wirklich die Liste löschen?");
    EXPECT_TRUE(dialog().ListBox1.empty());
    EXPECT_TRUE(dialog().ListBox2.empty());
    // The file still lists Anna, so a paint that read it again would bring her row back.
    view->paint();
    EXPECT_TRUE(dialog().ListBox1.empty());
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "100 Anna\r\n");
    cancel();
    // Saving an empty list leaves an empty file, not a missing one.
    EXPECT_TRUE(std::filesystem::exists(dir.path / "Punkte.txt"));
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "");
}

// There is no list file at the start, so its existence at the end shows that Esc saved before
// ending.
TEST_F(DialogTest, EscapeInTheNameFieldSavesAndEnds) {
    openFirstDialog();
    act([&] { dialog().Edit1KeyDown(27); });
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    EXPECT_FALSE(dialog().Visible());
    EXPECT_TRUE(std::filesystem::exists(dir.path / "Punkte.txt"));
}

TEST_F(DialogTest, AGameWithAnEmptyNameIsListedAsADashNextTime) {
    startFirstGame("");
    missEveryBall();
    ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
    loop.advance(0);  // the showing is set up once the dialog has painted
    // The fresh row keeps the empty name; the dash appears only when the file is read.
    EXPECT_EQ(dialog().ListBox2, (std::vector<std::string>{""}));
    cancel();
    // The five blanks tell that no dash was written: one in the file would come back as a bare
    // dash, as the row of 1.000 does in the first list test.
    EXPECT_EQ(parseScoreList(slurp(dir.path / "Punkte.txt")), (std::vector<ScoreRow>{{"0", "     -"}}));
}

TEST_F(DialogTest, HelpOpensTheDocumentOrSaysItIsMissing) {
    openFirstDialog();
    desktop.answerNextBox(true);
    act([&] { dialog().Button1Click(); });
    loop.advance(1);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // A missing document is a plain message, not an error box.
    EXPECT_EQ(desktop.boxes[0].kind, "message");
    EXPECT_EQ(desktop.boxes[0].text, "Die Datei: Flimmsrund-Hilfe.pdf existiert nicht!");
    spill(dir.path / "Flimmsrund-Hilfe.pdf", "%PDF-1.4\n");
    act([&] { dialog().Button1Click(); });
    act([&] { dialog().Image1Click(); });
    loop.advance(1);
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{dir.str() + "Flimmsrund-Hilfe.pdf", "about:flimmsrund"}));
    EXPECT_TRUE(dialog().Visible());
}

// The link points to itself, so opening it fails although the name is taken. The failed read is
// remembered until the save, which then refuses: writing the empty list would destroy rows the
// player was never shown.
TEST_F(DialogTest, AListThatCannotBeReadIsNeverReplaced) {
    const auto list = dir.path / "Punkte.txt";
    std::filesystem::create_symlink("Punkte.txt", list);  // exists, but every open fails
    desktop.answerNextBox(true);
    openFirstDialog();
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].kind, "error");
    EXPECT_TRUE(dialog().ListBox1.empty());
    // This answer is for the second box, the one the refused save raises.
    desktop.answerNextBox(true);
    cancel();
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text,
              "Die Punkteliste Punkte.txt konnte nicht gelesen werden und wird deshalb nicht überschrieben.");
    // A save that replaced the name would have left an ordinary file here.
    EXPECT_TRUE(std::filesystem::is_symlink(list));
    EXPECT_EQ(std::filesystem::read_symlink(list), "Punkte.txt");
}

TEST_F(DialogTest, ADirectoryNamedLikeTheHelpIsNotTheHelp) {
    std::filesystem::create_directory(dir.path / "Flimmsrund-Hilfe.pdf");
    openFirstDialog();
    desktop.answerNextBox(true);
    act([&] { dialog().Button1Click(); });
    loop.advance(1);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, "Die Datei: Flimmsrund-Hilfe.pdf existiert nicht!");
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(DialogTest, LineBreaksAndTabsInAPastedNameBecomeSpacesAndForgeNoRow) {
    startFirstGame("Eva\r\n99.999.999          Champion\tX\n");
    // CR LF together give one space, the tab one, and the last line feed the space at the end.
    const std::string name = "Eva 99.999.999          Champion X ";
    EXPECT_EQ(game().SpielerName, name);
    EXPECT_EQ(dialog().Edit1, name);
    game().Punktestand = 500;
    game().setCaption(scene().PunktestandLabel, "500");
    act([&] { game().FormKeyDown(27); });
    ASSERT_TRUE(runUntil([&] { return loop.ending(); }, 100));
    // The pasted points stay inside the name, so there is one row, and the space at the end is
    // dropped on saving.
    EXPECT_EQ(slurp(dir.path / "Punkte.txt"), "500          Eva 99.999.999          Champion X\r\n");
    EXPECT_EQ(readBestScore(dir.path / "flimmsen.ini")->caption,
              "Höchste Punktzahl bisher: 500        Eva 99.999.999          Champion X");
    const auto ini = slurp(dir.path / "flimmsen.ini");
    // One line feed ends the section line and one the record; a break left in the name would make
    // a third.
    EXPECT_EQ(std::count(ini.begin(), ini.end(), '\n'), 2) << ini;
}

// What it sets in the fall no ball shows: every game starts the fall afresh.
TEST_F(DialogTest, TheHiddenSpinnerWritesTheSpeed) {
    dialog().SpinEdit1Change(50);  // unchanged: nothing written
    EXPECT_FALSE(std::filesystem::exists(dir.path / "flimmsen.ini"));
    // 60 differs from the speed in force, so the file is created, section line included.
    dialog().SpinEdit1Change(60);
    EXPECT_EQ(slurp(dir.path / "flimmsen.ini"), "[Einstellungen]\r\nGeschwindigkeit=60\r\n");
}

}  // namespace
}  // namespace flimm::test
