// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLocale>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/Desktop.h"
#include "qt/Sound.h"

class QMessageBox;

namespace flimm {

class QtEventLoop;

// The game's fonts as Qt fonts. The family is named explicitly so text
// metrics (and with them the score display's place) match on every machine.
QFont toQFont(const Font& font);

// The locale's long time format without its time-zone name: the clock
// label reads like "14:05:09" (or "2:05:09 PM" where that is the custom).
QString clockFormat(const QLocale& locale);

// The desktop services on Qt (xcb for confining the pointer).
// Table pixels map to the screen through the main window and the table's
// origin inside it, both in device-independent pixels.
class QtDesktop : public Desktop {
public:
    explicit QtDesktop(QtEventLoop& loop, QWidget* mainWindow = nullptr, QPoint origin = {0, 0});
    ~QtDesktop() override;

    // Applies the cursor count and the clip to the new window.
    void setMainWindow(QWidget* window);
    void setOrigin(QPoint origin) { origin_ = origin; }
    // The window calls this when shown or activated again: X drops a grab
    // when its window is unmapped.
    void reapplyClip();
    Sound& sound() { return sound_; }
    // The main window reports where the pointer moved, in global pixels.
    void pointerMoved(QPoint global) { tracked_ = global; }

    Point cursorPos() override;
    void setCursorPos(Point p) override;
    int showCursor(bool show) override;
    void clipCursor(std::optional<Rect> clip) override;

    Size screenSize() override;
    Rect mainWindowBounds() override;
    void raiseMainWindow() override;

    void playSound(std::string_view alias) override;

    bool confirm(const std::string& text) override;
    void message(const std::string& text) override;
    void error(const std::string& text) override;

    void shellOpen(const std::string& target) override;

    std::uint32_t utcMillisOfDay() override;
    std::string longTimeText() override;
    int textWidth(std::string_view text, const Font& font) override;

protected:
    // Moves the real pointer, in global pixels.
    virtual void warpPointer(QPoint global);

private:
    // With the display gone, or the program ending, a box's text goes to
    // stderr (a question is answered No); true then.
    bool withoutDisplay(const std::string& text);
    bool tracking() const;
    QPoint pointerNow() const;
    QPoint tableOriginOnScreen() const;
    void applyCursor();
    void grabPointer();
    void releasePointer();
    // Runs one of our boxes, on top, with the pointer free to reach its buttons.
    void runBox(QMessageBox& box);

    QtEventLoop& loop_;
    QPointer<QWidget> window_;
    QPoint origin_;
    int cursorCount_ = 0;
    std::optional<Rect> clip_;
    bool grabbed_ = false;
    int boxesOpen_ = 0;
    // Where the game last put the cursor, and where the real pointer was seen
    // then: a platform that cannot warp still reads back what was set.
    std::optional<Point> setPos_;
    std::optional<QPoint> tracked_;
    QPoint seenAtSet_;
    Sound sound_;
};

}  // namespace flimm
