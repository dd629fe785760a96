// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "play/SimProgram.h"

namespace flimm::test {

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void spill(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The whole program on the virtual-time platform.
class GameTest : public ::testing::Test, protected SimProgram {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        loop.stopProgram();
        EXPECT_EQ(loop.programFailure(), "");
    }

    // Both windows with their views and the timers running, the main window not shown yet.
    void start() {
        build();
        program->MainForm.startTimers();
    }

    // Shows the main window (the first serve, and the dialog inside it),
    // then runs the program's loop until it ends.
    void showMainWindow() {
        loop.startProgram([this] { program->start(); });
    }
    // Shows the window and starts a game from the first dialog with Enter.
    void startFirstGame(const std::string& name = "Hans") {
        showMainWindow();
        ASSERT_TRUE(loop.runUntil([this] { return dialog().Visible(); }, 2000));
        loop.advance(0);  // the showing is set up once the dialog has painted
        dialog().Edit1Change(name);
        pressEnter();
        ASSERT_TRUE(loop.runUntil([this] { return !dialog().Visible(); }, 2000));
        loop.advance(0);  // lets the handlers that waited on the dialog finish
    }
    void pressEnter() {
        act([this] { dialog().Edit1KeyDown(kKeyEnter); });
    }
    // A game started from the first dialog, at this score.
    void playWith(int points, const std::string& name = "  Eva ") {
        startFirstGame(name);
        setScore(points);
    }
    // A game played to its end, every ball missed, at this score; returns
    // once the dialog that follows has set itself up.
    void loseAGame(int score, const std::string& name = "  Eva") {
        startFirstGame(name);
        missEveryBall();
        setScore(score);
        ASSERT_TRUE(runUntil([&] { return view->showings == 2; }, 30000));
        loop.advance(0);  // the showing is set up once the dialog has painted
    }
    void setScore(int points) {
        game().Punktestand = points;
        game().setCaption(scene().PunktestandLabel, std::to_string(points));
        game().CheckPosPunktestand();
    }
    // An input event, handled by the program at the current virtual time.
    void act(std::function<void()> input) { loop.post(0, std::move(input)); }
    bool runUntil(const std::function<bool()>& pred, std::int64_t limitMs) { return loop.runUntil(pred, limitMs); }
    // The player holds the mouse at the far left, even after a serve has moved
    // it: the paddle misses every ball.
    void missEveryBall() {
        mouseAway = std::make_unique<Timer>(loop, 5, true, [this] { desktop.cursor = {160, 650}; });
    }

    // With every ball missed: runs until the ball in play is lost, by its
    // sound, and returns when.
    std::int64_t loseABall() {
        const auto before = desktop.sounds.size();
        EXPECT_TRUE(runUntil([&] { return desktop.sounds.size() > before; }, 5000)) << "no ball lost";
        return loop.now();
    }
    // Runs until the next ball shows at its start, (386, 234), ready to fall.
    void waitForTheNextBall() {
        EXPECT_TRUE(runUntil([&] { return ball().Visible && ball().Left == 386 && ball().Top == 234; }, 5000))
            << "no ball served";
    }

    MainForm& game() { return program->MainForm; }
    NeuesSpielDlg& dialog() { return program->NeuesSpielDlg; }
    Scene& scene() { return program->MainForm.scene; }
    Element& ball() { return program->MainForm.scene.Kugel; }

    std::unique_ptr<Timer> mouseAway;
};

}  // namespace flimm::test
