// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialog/Records.h"

namespace flimm {

struct Program;
class SimDialogView;
class ScriptedDesktop;
class SimEventLoop;

// What a chaos run found wrong. Not a std::exception: no handler boundary
// catches it, so it unwinds the run from wherever it was found.
struct ChaosViolation {
    std::string what;
    std::string where;  // the handlers that ran, as the run describes them
};

// What must hold however a player behaves, checked against a model that
// follows the games by what can be seen: a game starts when the serve that
// a start asked for gives it its balls; it ends at its game-over dialog or
// with the run. The directory and the model outlive each run's program.
class ChaosChecks {
public:
    explicit ChaosChecks(const std::filesystem::path& directory);

    enum class File { Settings, List };
    // A directory put in a file's place makes every read and write of it fail.
    bool broken(File file) const { return files_[index(file)].broken; }
    // The list only once the dialog has read it, or while reading it makes no difference.
    bool mayBreak(File file) const;
    void breakFile(File file);
    void restoreFile(File file);

    // After a violation: the files are taken as they are now.
    void resync();
    // A fresh program in the directory, before it starts.
    void beginRun(Program& program, SimDialogView& view, ScriptedDesktop& desktop, SimEventLoop& loop);
    // The player does what ends the run; called before the input reaches the
    // game, which marks the end at once, or, for an answer to a box, once the
    // box has closed (the pause question answered Nein).
    void endBegins(const std::string& how, bool markedAtOnce = true);
    // The player answers the question whether to delete the list.
    void deleteAnswered(std::size_t box, bool yes);
    // After every handler. `input`: the handler was an input or a posted
    // event, where the lists and the files may change; no timer changes them.
    void afterHandler(bool input);
    // The program's outermost loop returned.
    void programEnded();
    // The X server went away; the program ended from the handler that saw it.
    void displayLost(const std::string& line);

    bool ending() const { return ending_; }

    // Figures over all runs.
    struct Figures {
        int gamesStarted = 0;
        int gamesOver = 0;   // listed at the top by their dialog
        int gamesEnded = 0;  // listed at the bottom by the run's end
        int boxes = 0, errorBoxes = 0, opened = 0;
        std::map<std::string, int> ends;  // by the first way out of each run
        std::int64_t longestEndMs = 0;    // from a run's end to the program's, boxes aside
        // What the program wrote to stderr when the display went, with what
        // the run's end had done by then, and how often.
        std::map<std::string, int> displayLines;
    };
    const Figures& figures() const { return figures_; }

    // The model and the records, for a report.
    std::string state() const;
    // Where in the program a violation was found, for its report.
    std::function<std::string()> describeWhere;

private:
    enum class Game { None, Running, Over };
    enum class EndAt { Table, Dialog };
    struct Signature {
        bool exists = false;
        bool directory = false;
        std::uint64_t inode = 0;
        std::int64_t modifiedNs = 0, changedNs = 0, size = 0;
        bool operator==(const Signature&) const = default;
    };
    struct Watched {
        std::filesystem::path path;
        Signature seen;
        bool broken = false;
        bool brokenThisRun = false;
        std::optional<std::string> kept;  // what was there before it broke
    };
    static constexpr std::size_t index(File file) { return file == File::Settings ? 0 : 1; }
    static Signature signatureOf(const std::filesystem::path& file);

    [[noreturn]] void fail(const std::string& what) const;
    void checkBoxes();
    void checkGames();
    void checkLists();
    void checkFiles();
    void listedAtTop(const ScoreRow& row);
    void listedAtBottom(const ScoreRow& row);
    void checkRow(const ScoreRow& row, const std::string& name) const;
    void noteFinished(const ScoreRow& row);
    void finish();
    std::vector<ScoreRow> dialogRows() const;
    bool dialogShows(const std::vector<ScoreRow>& rows, std::size_t from) const;
    std::string describeLists() const;

    Program* program_ = nullptr;
    SimDialogView* view_ = nullptr;
    ScriptedDesktop* desktop_ = nullptr;
    SimEventLoop* loop_ = nullptr;

    std::array<Watched, 2> files_;
    std::vector<ScoreRow> disk_;  // the list file's rows as last written or read
    int diskBest_ = 0;
    int expectedBest_ = 0;        // the best at the start and every game kept while the file could be written
    long long bestToCheck_ = -1;  // a game just listed, whose score the file must now reach

    std::vector<ScoreRow> model_;
    bool read_ = false;           // the dialog has read the list file in this run
    bool mayHaveFailed_ = false;  // it may have tried while the file was broken
    std::optional<std::size_t> deleteBox_;
    bool deleteYes_ = false;

    Game game_ = Game::None;
    bool startUp_ = true;  // before the first dialog a way out still records the table's score
    bool requested_ = false;
    int serves_ = 0;
    int showings_ = 0;
    std::size_t boxes_ = 0, opened_ = 0;
    std::array<std::string, 8> captions_;  // the latest score captions, newest last

    bool ending_ = false;
    bool markedAtOnce_ = true;
    EndAt endAt_ = EndAt::Table;
    bool endRow_ = false;
    std::int64_t endStart_ = 0, lastBoxAt_ = 0;
    std::string endHow_;
    std::vector<std::string> endErrors_;
    bool listFailed_ = false;  // an error about the list was shown in this run

    Figures figures_;
};

}  // namespace flimm
