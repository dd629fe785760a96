#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <random>
#include <string>

#include "game/Program.h"
#include "sim/ScriptedDesktop.h"
#include "sim/SimEventLoop.h"

namespace flimm::test {

// Pictures of the right sizes; the disc has its balls but no markers.
class SyntheticPictures : public Pictures {
public:
    Image load(const std::string& name, int width, int height) override {
        Image image(width, height, rgb(200, 200, 255));
        if (name == "ImageOriginal") {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    auto near = [&](int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 14 * 14; };
                    Color c = rgb(60, 80, 140);  // the plate
                    if (near(80, 20)) c = rgb(240, 224, 32);
                    if (near(20, 80)) c = rgb(26, 140, 42);
                    if (near(140, 80)) c = rgb(224, 32, 32);
                    if (near(80, 140)) c = rgb(200, 168, 224);
                    image.set(x, y, c);
                }
        }
        return image;
    }
};

// A dialog window that runs its modal loop in virtual time; the test acts
// on the dialog through its handlers.
class SimDialogView : public DialogView {
public:
    SimDialogView(SimEventLoop& loop, NeuesSpielDlg& dialog) : loop_(loop), dialog_(dialog) {}
    void execModal() override {
        open_ = true;
        ++showings;
        loop_.dispatch([this] { dialog_.FormPaint(); });
        while (open_ && !loop_.ending()) loop_.waitForEvent();
        open_ = false;
    }
    void bringToFront() override { ++raises; }
    void close() override { open_ = false; }
    void refresh() override {}
    // A repaint, as after a box that covered the dialog.
    void paint() { loop_.dispatch([this] { dialog_.FormPaint(); }); }

    int showings = 0;
    int raises = 0;

private:
    SimEventLoop& loop_;
    NeuesSpielDlg& dialog_;
    bool open_ = false;
};

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void spill(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A scratch directory, removed afterwards.
struct TempDir {
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("flimm-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string str() const { return path.string() + "/"; }
    std::filesystem::path path;
};

// The whole program on the virtual-time platform.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        loop.stopProgram();
        EXPECT_EQ(loop.programFailure(), "");
    }

    // Creates both windows as the program entry does; the files live in dir.
    void start() {
        program = std::make_unique<Program>(loop, desktop, pictures, dir.path.string(), "about:flimmsrund");
        view = std::make_unique<SimDialogView>(loop, program->NeuesSpielDlg);
        program->NeuesSpielDlg.setView(*view);
    }

    // Shows the main window (the first serve, and the dialog inside it),
    // then runs the program's loop until it ends.
    void showMainWindow() {
        loop.startProgram([this] { loop.dispatch([this] { game().FormShow(); }); });
    }
    // Shows the window and starts a game from the first dialog with Enter.
    void startFirstGame(const std::string& name = "Hans") {
        showMainWindow();
        ASSERT_TRUE(loop.runUntil([this] { return dialog().Visible(); }, 2000));
        dialog().Edit1Change(name);
        pressEnter();
        ASSERT_TRUE(loop.runUntil([this] { return !dialog().Visible(); }, 2000));
        loop.advance(0);  // lets the handlers that waited on the dialog finish
    }
    void pressEnter() { act([this] { dialog().Edit1KeyDown(kKeyEnter); }); }
    // An input event, handled by the program at the current virtual time.
    void act(std::function<void()> input) { loop.post(0, std::move(input)); }
    bool runUntil(const std::function<bool()>& pred, std::int64_t limitMs) { return loop.runUntil(pred, limitMs); }
    // The player holds the mouse at the far left, even after a serve has moved
    // it: the paddle misses every ball.
    void missEveryBall() {
        mouseAway = std::make_unique<Timer>(loop, 5, true, [this] { desktop.cursor = {160, 650}; });
    }

    MainForm& game() { return program->MainForm; }
    NeuesSpielDlg& dialog() { return program->NeuesSpielDlg; }
    Scene& scene() { return program->MainForm.scene; }
    Element& ball() { return program->MainForm.scene.Kugel; }

    TempDir dir;
    SimEventLoop loop;
    ScriptedDesktop desktop{loop};
    SyntheticPictures pictures;
    std::unique_ptr<Program> program;
    std::unique_ptr<SimDialogView> view;
    std::unique_ptr<Timer> mouseAway;
};

}  // namespace flimm::test
