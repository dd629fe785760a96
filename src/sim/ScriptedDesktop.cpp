// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ScriptedDesktop.h"

#include <cstdio>
#include <memory>

namespace flimm {

bool ScriptedDesktop::runBox(const std::string& kind, const std::string& text) {
    boxes.push_back({kind, text, loop_.now()});
    if (loop_.ending() || displayGone) return false;
    // A modal box: the game runs on in a nested loop until it is answered.
    boxOpen = true;
    while (answers_.empty() && !loop_.ending()) loop_.waitForEvent();
    if (answers_.empty()) {
        boxOpen = false;
        return false;
    }
    auto answer = answers_.front();
    answers_.pop_front();
    auto answered = std::make_shared<bool>(false);
    loop_.post(answer.afterMs, [answered] { *answered = true; });
    while (!*answered && !loop_.ending()) loop_.waitForEvent();
    boxOpen = false;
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
