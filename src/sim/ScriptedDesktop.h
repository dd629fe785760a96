// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "sim/SimEventLoop.h"

namespace flimm {

// A desktop for tests: records what the game asks of it and answers boxes
// from a script, each after a given number of virtual milliseconds.
class ScriptedDesktop : public Desktop {
public:
    explicit ScriptedDesktop(SimEventLoop& loop) : loop_(loop) {}

    struct Box {
        std::string kind;  // "confirm", "message" or "error"
        std::string text;
        std::int64_t at = 0;
    };
    struct Sound {
        std::string alias;
        std::int64_t at = 0;
    };

    // The next box is answered (Yes/No or OK) this many ms after it opens,
    // or after the answer is given if the box is already open.
    void answerNextBox(bool yes, std::int64_t afterMs = 0) { answers_.push_back({yes, afterMs}); }
    // A click on a button of the box boxes[index], which is open: it closes
    // once control is back in its own loop, as a box under a nested wait does.
    void answerBox(std::size_t index, bool yes) { clicked_.push_back({index, yes}); }

    Point cursorPos() override { return cursor; }
    void setCursorPos(Point p) override { cursor = p; }
    int showCursor(bool show) override { return cursorCount += show ? 1 : -1; }
    void clipCursor(std::optional<Rect> r) override { clip = r; }
    Size screenSize() override { return screen; }
    Rect mainWindowBounds() override { return {0, 0, screen.width, screen.height}; }
    void raiseMainWindow() override { ++raises; }
    void playSound(std::string_view alias) override { sounds.push_back({std::string(alias), loop_.now()}); }
    bool confirm(const std::string& text) override { return runBox("confirm", text); }
    void message(const std::string& text) override { runBox("message", text); }
    void error(const std::string& text) override { runBox("error", text); }
    void shellOpen(const std::string& target) override { opened.push_back(target); }
    std::uint32_t utcMillisOfDay() override {
        return static_cast<std::uint32_t>((clockBaseMs + loop_.now()) % 86'400'000);
    }
    std::string longTimeText() override;
    // DejaVu Sans-like widths, close enough to lay labels out the same way.
    int textWidth(std::string_view text, const Font& font) override;

    bool boxOpen = false;
    // The boxes open now, outermost first, as indices into boxes: only the
    // last one takes input.
    std::vector<std::size_t> openBoxes;
    // The X server is gone: a box is recorded, but nothing waits for it.
    bool displayGone = false;
    Point cursor;
    int cursorCount = 0;
    std::optional<Rect> clip;
    Size screen{1280, 1024};
    int raises = 0;
    std::vector<Sound> sounds;
    std::vector<Box> boxes;
    std::vector<std::string> opened;
    std::int64_t clockBaseMs = 12 * 3'600'000;  // noon UTC at virtual time 0

private:
    bool runBox(const std::string& kind, const std::string& text);

    struct Answer {
        bool yes;
        std::int64_t afterMs;
    };
    struct Click {
        std::size_t box;
        bool yes;
    };
    // The click on this box, if one came; taken from the list.
    std::optional<bool> takeClick(std::size_t box);

    SimEventLoop& loop_;
    std::deque<Answer> answers_;
    std::vector<Click> clicked_;
};

}  // namespace flimm
