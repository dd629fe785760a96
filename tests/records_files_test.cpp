// SPDX-License-Identifier: GPL-3.0-or-later
// The two files on disk: what a read found, how a write replaces a file, and
// the German texts of their failures.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "RecordsFixture.h"
#include "dialog/Records.h"
#include "dialog/Text.h"
#include "platform/FileError.h"

namespace flimm {
namespace {

namespace fs = std::filesystem;
using test::RecordsFiles;
using ::testing::UnorderedElementsAre;

// Ten blanks, the gap expected between points and name in a written score list line. Spelled out
// here and not taken from the writer, so a change of its width fails the byte comparison.
const std::string kGap(10, ' ');

// Gives the status as a word, so that it can travel inside the string a lambda returns from
// asPlayer. The switch has no default, which lets a compiler warn when an enumerator is added; the
// "?" is reached only by a value outside the three.
std::string statusName(ReadStatus status) {
    switch (status) {
        case ReadStatus::missing: return "missing";
        case ReadStatus::read: return "read";
        case ReadStatus::unreadable: return "unreadable";
    }
    return "?";
}

// --- What a read found ---

TEST_F(RecordsFiles, LoadScoreListTellsMissingFromReadFromUnreadable) {
    const fs::path list = path(std::string(kScoreListName));
    // Nothing has been put at this path yet. A missing list is no failure: rows and failure text
    // are both empty, so only the status tells it from a list that was read and held nothing.
    ScoreListRead missing = loadScoreList(list);
    EXPECT_EQ(missing.status, ReadStatus::missing);
    EXPECT_TRUE(missing.rows.empty());
    EXPECT_EQ(missing.failure, "");

    put(list, "1.000 Eva\r\n");
    ScoreListRead read = loadScoreList(list);
    EXPECT_EQ(read.status, ReadStatus::read);
    EXPECT_EQ(read.rows, (std::vector<ScoreRow>{{"1.000", "Eva"}}));
    EXPECT_EQ(read.failure, "");
}

TEST_F(RecordsFiles, WhatStandsInTheListsPlaceIsUnreadableNeverEmpty) {
    const fs::path list = path(std::string(kScoreListName));
    const struct {
        // Deferred as a function because each case needs the same path: it may run only after the
        // loop has removed what the case before it left there.
        std::function<void()> makeIt;
        std::string reason;
    } cases[] = {
        {[&] { fs::create_directory(list); }, "ist ein Verzeichnis"},
        // A pipe must not hold the game until something writes to it.
        {[&] { ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0); }, "keine gewöhnliche Datei"},
        {[&] {
             // The file has to exist before resize_file can grow it. One byte above kMaxFileSize
             // is the smallest size that must be refused.
             put(list, "1.000 Eva\r\n");
             fs::resize_file(list, kMaxFileSize + 1);
         },
         "zu groß"},
    };
    for (const auto& c : cases) {
        // Clears a directory, pipe or file alike, and does nothing on the first round. Without it
        // mkfifo would find the directory of the first case and fail.
        fs::remove_all(list);
        // An ASSERT inside makeIt leaves only the lambda, not this test. If mkfifo failed, the
        // path would stay empty and the status check below would report "missing".
        c.makeIt();
        const std::string failure = "Die Datei " + list.string() + " kann nicht gelesen werden: " + c.reason + ".";
        ScoreListRead result = loadScoreList(list);
        EXPECT_EQ(statusName(result.status), "unreadable") << c.reason;
        EXPECT_TRUE(result.rows.empty()) << c.reason;
        EXPECT_EQ(result.failure, failure);
        try {
            // The same condition through the throwing reader: loadScoreList puts the sentence into
            // its result, readScoreList throws it, and both texts must be equal. A plain return
            // counts as a failure.
            readScoreList(list);
            ADD_FAILURE() << "read " << c.reason;
        } catch (const RuntimeFailure& thrown) {
            EXPECT_EQ(thrown.what(), failure);
        }
    }
}

TEST_F(RecordsFiles, AListThePlayerMayNotReadIsUnreadable) {
    const fs::path list = path(std::string(kScoreListName));
    put(list, "1.000 Eva\r\n");
    // Replaces the whole mode, so the file exists but nobody has a read bit. Root would read it
    // regardless, hence the detour through asPlayer.
    fs::permissions(list, fs::perms::owner_write);
    auto answer = asPlayer([&] {
        ScoreListRead result = loadScoreList(list);
        return statusName(result.status) + " " + result.failure;
    });
    ASSERT_TRUE(answer) << "could not run as the user nobody";
    EXPECT_EQ(*answer, "unreadable Die Datei " + list.string() + " kann nicht gelesen werden: keine Berechtigung.");
}

// --- How a write replaces a file ---

TEST_F(RecordsFiles, AtomicWriteReplacesContentAndKeepsPermissionsAndOwner) {
    const fs::path kept = path("kept");
    // Longer than the new content on purpose: a write over the old bytes without truncating would
    // leave a tail behind "neu".
    put(kept, "a much longer old content");
    // Mode 0604, readable for others but not for the group, is not what common umasks leave on a
    // new file. Finding it afterwards shows that it was carried over from the old one.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // Changing a file's owner takes root, so the ownership part runs only then; the permission
    // checks run for every user.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(kept.c_str(), 65534, 65534), 0);
    }
    writeFileAtomically(kept, "neu");
    EXPECT_EQ(get(kept), "neu");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    struct stat info {};
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
    }

    const fs::path fresh = path("fresh");
    writeFileAtomically(fresh, "x");
    // The mask can be read only by setting it, so it is set to 0 and put back at once. No file may
    // be created between the two calls, or it would get too wide a mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A file without a predecessor gets 0666 less the mask, as an ordinary create would: a mask of
    // 022 gives 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions()), 0666 & ~mask);
    EXPECT_THAT(entries(), UnorderedElementsAre("kept", "fresh"));
}

// Renaming a new file onto a link's own name would replace the link and leave its target old. The
// writer therefore has to find the end of the links first and replace the file there.
TEST_F(RecordsFiles, AWriteGoesThroughSymbolicLinksAndKeepsThem) {
    fs::create_directory(path("echt"));
    put(path("echt/Punkte.txt"), "alt");
    fs::permissions(path("echt/Punkte.txt"), fs::perms::owner_read | fs::perms::owner_write);
    // A relative target counts from the directory that holds the link, not from the working
    // directory of the process.
    fs::create_symlink("echt/Punkte.txt", path("Punkte.txt"));
    writeScoreList(path("Punkte.txt"), {{"1.000", "Eva"}});
    EXPECT_TRUE(fs::is_symlink(path("Punkte.txt")));
    EXPECT_EQ(get(path("echt/Punkte.txt")), "1.000" + kGap + "Eva\r\n");
    EXPECT_EQ(fs::status(path("echt/Punkte.txt")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A chain, ending at an absolute link to a file not there yet.
    fs::create_symlink("zwischen.ini", path("flimmsen.ini"));
    fs::create_symlink(path("echt/flimmsen.ini"), path("zwischen.ini"));
    keepBestScore(path("flimmsen.ini"), 1000, 0, "Eva");
    EXPECT_TRUE(fs::is_symlink(path("flimmsen.ini")));
    EXPECT_TRUE(fs::is_symlink(path("zwischen.ini")));
    EXPECT_EQ(get(path("echt/flimmsen.ini")), "[Einstellungen]\r\nHoechstePunktzahl=1000           Eva\r\n");
    EXPECT_THAT(entries(), UnorderedElementsAre("echt", "Punkte.txt", "flimmsen.ini", "zwischen.ini"));

    // Two links that point at each other never reach a file, so following them has to end in a
    // failure instead of a loop. The message names the path the caller gave, not the link where
    // the search stopped.
    fs::create_symlink("ring2", path("ring1"));
    fs::create_symlink("ring1", path("ring2"));
    try {
        writeFileAtomically(path("ring1"), "x");
        ADD_FAILURE() << "wrote through a ring of links";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.what(), "Die Datei " + path("ring1").string() +
                                      " konnte nicht geschrieben werden: zu viele symbolische Verknüpfungen.");
    }
    // entries() shows "echt" but not what is inside, so the directory of the real files is counted
    // separately: the two targets and no leftover temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("echt")), fs::directory_iterator()), 2);
}

TEST_F(RecordsFiles, AWriteRemovesTemporariesAKilledGameLeft) {
    // Only the first of these names may disappear. LOCKED fits the pattern too but is held below;
    // the others have too short an ending, no leading dot, or belong to the settings file.
    for (std::string name : {".Punkte.txt.tmp-a1B2c3", ".Punkte.txt.tmp-LOCKED", ".Punkte.txt.tmp-x",
                             "Punkte.txt.tmp-abcdef", ".flimmsen.ini.tmp-abcdef"}) {
        put(path(name), "halb");
    }
    // The name fits the pattern exactly, but it is a directory, so the cleanup has to leave it
    // alone.
    fs::create_directory(path(".Punkte.txt.tmp-dirdir"));
    // Another running game, in the middle of its own write.
    const int busy = ::open(path(".Punkte.txt.tmp-LOCKED").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // A flock belongs to the open file description, so it also blocks a second open within this
    // same process, and the test can play both games. The system drops it when its holder dies,
    // which is how a killed game's leftovers differ from a write in progress.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    writeScoreList(path(std::string(kScoreListName)), {{"1.000", "Eva"}});
    ::close(busy);
    EXPECT_THAT(entries(),
                UnorderedElementsAre("Punkte.txt", ".Punkte.txt.tmp-LOCKED", ".Punkte.txt.tmp-x",
                                     "Punkte.txt.tmp-abcdef", ".flimmsen.ini.tmp-abcdef", ".Punkte.txt.tmp-dirdir"));
}

TEST_F(RecordsFiles, AWriteNeverReplacesWhatIsNotAFileItMayWrite) {
    const fs::path target = path(std::string(kScoreListName));
    fs::create_directory(target);
    // Something inside the directory, to show afterwards that the refused write did not empty or
    // replace it.
    put(target / "drin", "x");
    try {
        writeFileAtomically(target, "neu");
        ADD_FAILURE() << "wrote over a directory";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.what(),
                  "Die Datei " + target.string() + " konnte nicht geschrieben werden: ist ein Verzeichnis.");
    }
    EXPECT_EQ(get(target / "drin"), "x");
    fs::remove_all(target);

    ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    // Two dangers at once: a rename would silently put a regular file in the pipe's place, and
    // opening the pipe for writing would wait for a reader.
    EXPECT_THROW(writeFileAtomically(target, "neu"), RuntimeFailure);
    EXPECT_EQ(fs::status(target).type(), fs::file_type::fifo);
    fs::remove(target);

    try {
        writeFileAtomically(path("fehlt") / "Punkte.txt", "neu");
        ADD_FAILURE() << "wrote into a missing directory";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.what(), "Die Datei " + (path("fehlt") / "Punkte.txt").string() +
                                      " konnte nicht geschrieben werden: nicht gefunden.");
    }

    // A list the player made read-only stays as it is.
    put(target, "1.000 Eva\r\n");
    // A rename needs write permission on the directory, not on the file it replaces. The writer
    // has to check the old file itself, or the player's read-only mark would have no effect.
    fs::permissions(target, fs::perms::owner_read);
    // "written" would come back only if the write went through. The answer expected below is the
    // text of the failure thrown inside the lambda.
    auto answer = asPlayer([&] {
        writeScoreList(target, {});
        return std::string("written");
    });
    ASSERT_TRUE(answer) << "could not run as the user nobody";
    EXPECT_EQ(*answer, "Die Datei " + target.string() + " konnte nicht geschrieben werden: keine Berechtigung.");
    EXPECT_EQ(get(target), "1.000 Eva\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"Punkte.txt"});
}

TEST_F(RecordsFiles, AWriteIntoAReadOnlyDirectoryKeepsTheOldFile) {
    const fs::path ini = path(std::string(kSettingsName));
    put(ini, "[Einstellungen]\nHoechstePunktzahl=10\n");
    // The directory can be listed and entered, but no file can be created in it, so there is no
    // place for a temporary.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto answer = asPlayer([&] {
        std::string failures;
        // One write to an existing file and one to a file not there yet. Each is caught by itself,
        // so the first failure does not hide the second, and the texts are collected in this
        // order.
        for (const auto& write : std::initializer_list<std::function<void()>>{
                 [&] { keepBestScore(ini, 20, 10, "Eva"); },
                 [&] {
                     writeScoreList(path(std::string(kScoreListName)), {{"1", "a"}});
                 }}) {
            try {
                write();
            } catch (const RuntimeFailure& failure) {
                failures += std::string(failure.what()) + "\n";
            }
        }
        return failures;
    });
    ASSERT_TRUE(answer) << "could not run as the user nobody";
    EXPECT_EQ(*answer, "Die Datei " + ini.string() + " konnte nicht geschrieben werden: keine Berechtigung.\n" +
                           "Die Datei " + path("Punkte.txt").string() +
                           " konnte nicht geschrieben werden: keine Berechtigung.\n");
    EXPECT_EQ(get(ini), "[Einstellungen]\nHoechstePunktzahl=10\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"flimmsen.ini"});
}

// --- German texts ---

TEST(FileError, NamesTheCommonReasonsInGermanAndNoOther) {
    // Several codes share a text where the player can do the same about them. The last three have
    // none, and an empty reason is the expected answer, not a failure.
    const struct {
        int error;
        std::string reason;
    } cases[] = {
        {EACCES, "keine Berechtigung"},
        {EPERM, "keine Berechtigung"},
        {ENOSPC, "kein Speicherplatz mehr auf dem Gerät"},
        {EDQUOT, "kein Speicherplatz mehr auf dem Gerät"},
        {EROFS, "schreibgeschütztes Dateisystem"},
        {ENOENT, "nicht gefunden"},
        {EISDIR, "ist ein Verzeichnis"},
        {EIO, "Ein-/Ausgabefehler"},
        {EXDEV, ""},
        {EBUSY, ""},
        {0, ""},
    };
    const fs::path file = "/spiel/Punkte.txt";
    for (const auto& c : cases) {
        EXPECT_EQ(germanReason(c.error), c.reason) << c.error;
        // Without a reason the sentence simply ends: EXDEV gives "... kann nicht gelesen werden."
        // and EACCES gives "... kann nicht gelesen werden: keine Berechtigung."
        const std::string because = c.reason.empty() ? "." : ": " + c.reason + ".";
        EXPECT_EQ(readFailureText(file, c.error), "Die Datei /spiel/Punkte.txt kann nicht gelesen werden" + because);
        EXPECT_EQ(writeFailureText(file, c.error),
                  "Die Datei /spiel/Punkte.txt konnte nicht geschrieben werden" + because);
        // The system's own wording must not slip into the German sentence, least of all for the
        // codes that have no German reason.
        EXPECT_THAT(writeFailureText(file, c.error), ::testing::Not(::testing::HasSubstr(std::strerror(c.error))));
    }
}

}  // namespace
}  // namespace flimm
