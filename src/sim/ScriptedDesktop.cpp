// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ScriptedDesktop.h"

#include <cstdio>
#include <memory>

namespace flimm {

std::optional<bool> ScriptedDesktop::takeClick(std::size_t box) {
    for (auto it = clicked_.begin(); it != clicked_.end(); ++it)
        if (it->box == box) {
            const bool yes = it->yes;
            clicked_.erase(it);
            return yes;
        }
    return std::nullopt;
}

bool ScriptedDesktop::runBox(const std::string& kind, const std::string& text) {
    boxes.push_back({kind, text, loop_.now()});
    if (loop_.ending() || displayGone) return false;
    // A modal box: the game runs on in a nested loop until it is answered.
    // A box opened inside another one's loop closes first; the outer stays open.
    const std::size_t index = boxes.size() - 1;
    struct Open {
        ScriptedDesktop& desktop;
        bool outer;
        ~Open() {
            desktop.openBoxes.pop_back();
            desktop.boxOpen = outer;
        }
    } open{*this, boxOpen};
    boxOpen = true;
    openBoxes.push_back(index);
    std::optional<bool> clicked;
    while (answers_.empty() && !(clicked = takeClick(index)) && !loop_.ending()) loop_.waitForEvent();
    if (clicked) return *clicked && !loop_.ending();
    if (answers_.empty()) return false;
    auto answer = answers_.front();
    answers_.pop_front();
    auto answered = std::make_shared<bool>(false);
    loop_.post(answer.afterMs, [answered] { *answered = true; });
    while (!*answered && !loop_.ending()) loop_.waitForEvent();
    return answer.yes;
}

std::string ScriptedDesktop::longTimeText() {
    auto ms = utcMillisOfDay();
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60);
    return text;
}

int ScriptedDesktop::textWidth(std::string_view text, const Font& font) {
    int width = 0;
    for (char c : text) {
        int w = (c >= '0' && c <= '9') ? 13 : (c == '.' || c == ' ') ? 6 : 11;
        width += w;
    }
    // Scaled from the bold 19-pixel font the score uses.
    return font.pixelHeight == 19 ? width : width * font.pixelHeight / 19;
}

}  // namespace flimm
