// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace flimm {

struct Font {
    std::string family = "MS Sans Serif";
    int pixelHeight = 11;
    bool bold = false;
    friend bool operator==(const Font&, const Font&) = default;
};

// Everything of the desktop the game uses besides the event loop.
// Positions are table pixels; the implementation maps them to the screen.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Cursor. The display count shows the cursor while it is 0 or more.
    virtual Point cursorPos() = 0;
    virtual void setCursorPos(Point p) = 0;
    virtual int showCursor(bool show) = 0;  // returns the new count
    virtual void clipCursor(std::optional<Rect> clip) = 0;

    virtual Size screenSize() = 0;
    // The main window's bounds, in table pixels.
    virtual Rect mainWindowBounds() = 0;
    // Puts the main window at the top of the stay-on-top windows.
    virtual void raiseMainWindow() = 0;

    // By the Windows alias name; asynchronous, failures ignored.
    virtual void playSound(std::string_view alias) = 0;

    // Modal boxes with German captions. confirm: "&Ja" / "&Nein", No cancels.
    virtual bool confirm(const std::string& text) = 0;
    virtual void message(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;

    // Opens a file or an address with the desktop's associated program.
    virtual void shellOpen(const std::string& target) = 0;

    virtual std::uint32_t utcMillisOfDay() = 0;
    virtual std::string longTimeText() = 0;
    virtual int textWidth(std::string_view text, const Font& font) = 0;
};

}  // namespace flimm
