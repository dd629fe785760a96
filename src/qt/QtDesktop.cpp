// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/QtDesktop.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "qt/QtEventLoop.h"

// Last: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <X11/Xlib.h>

namespace flimm {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool onXcb() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

Display* xDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool isWebAddress(const std::string& target) {
    const QString t = qs(target).trimmed();
    return t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

}  // namespace

QFont toQFont(const Font& font) {
    QFont result(font.family == "MS Sans Serif" ? QStringLiteral("DejaVu Sans") : qs(font.family));
    result.setPixelSize(font.pixelHeight);
    result.setBold(font.bold);
    return result;
}

QString clockFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        result += c;
    }
    return result.simplified();
}

QtDesktop::QtDesktop(QtEventLoop& loop, QWidget* mainWindow, QPoint origin) : loop_(loop), origin_(origin) {
    setMainWindow(mainWindow);
}

QtDesktop::~QtDesktop() { releasePointer(); }

void QtDesktop::setMainWindow(QWidget* window) {
    if (window_ == window) return;
    releasePointer();
    window_ = window;
    applyCursor();
    reapplyClip();
}

QPoint QtDesktop::tableOriginOnScreen() const {
    if (!window_) return origin_;
    // A window's own geometry is already global; the paddle asks 400 times a
    // second, and mapping through the window system costs more.
    return window_->isWindow() ? window_->geometry().topLeft() + origin_ : window_->mapToGlobal(origin_);
}

bool QtDesktop::tracking() const { return tracked_ && grabbed_ && !QApplication::activeModalWidget(); }

// While the pointer is confined to the table, every move reaches the table
// as an event: the paddle's 200 reads a second need no round trip.
QPoint QtDesktop::pointerNow() const { return tracking() ? *tracked_ : QCursor::pos(); }

Point QtDesktop::cursorPos() {
    const QPoint real = pointerNow();
    if (setPos_) {
        if (real == seenAtSet_) return *setPos_;
        setPos_.reset();
    }
    const QPoint p = real - tableOriginOnScreen();
    return {p.x(), p.y()};
}

void QtDesktop::setCursorPos(Point p) {
    const QPoint origin = tableOriginOnScreen();
    QPoint target = origin + QPoint(p.x, p.y);
    if (grabbed_ && window_) {
        // X stops a warp at the edge of the confining window; so do we, so
        // that what the game reads back is where the pointer is.
        const QRect area(window_->mapToGlobal(QPoint(0, 0)), window_->size());
        target = QPoint(std::clamp(target.x(), area.left(), area.right()),
                        std::clamp(target.y(), area.top(), area.bottom()));
    }
    const QPoint set = target - origin;
    setPos_ = Point{set.x(), set.y()};
    if (boxesOpen_ > 0) {
        // The paddle's stops would keep the pointer from a box's buttons;
        // the game reads back the point it set until the player moves.
        seenAtSet_ = QCursor::pos();
        return;
    }
    // The paddle puts the pointer back at a stop on every 5 ms tick while the
    // player pushes against it; mostly it is there already.
    const QPoint before = pointerNow();
    if (before == target) {
        seenAtSet_ = before;
        return;
    }
    warpPointer(target);
    if (tracking()) {
        // Confined, the warp lands where it was sent; its motion event follows.
        tracked_ = target;
        seenAtSet_ = target;
    } else {
        seenAtSet_ = QCursor::pos();
    }
}

void QtDesktop::warpPointer(QPoint global) {
    // QCursor::setPos first asks the server where the pointer is: a round
    // trip on every warp, and the caller has looked already.
    Display* display = onXcb() ? xDisplay() : nullptr;
    const qreal ratio = window_ ? window_->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    if (!display || ratio != 1.0) {  // X wants device pixels
        QCursor::setPos(global);
        return;
    }
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, global.x(), global.y());
    XFlush(display);
}

int QtDesktop::showCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    applyCursor();
    return cursorCount_;
}

void QtDesktop::applyCursor() {
    if (!window_) return;
    const bool blank = cursorCount_ < 0;
    const bool isBlank = window_->testAttribute(Qt::WA_SetCursor) && window_->cursor().shape() == Qt::BlankCursor;
    if (blank == isBlank) return;
    if (blank)
        window_->setCursor(Qt::BlankCursor);
    else
        window_->unsetCursor();
}

void QtDesktop::clipCursor(std::optional<Rect> clip) {
    clip_ = clip;
    if (clip_)
        grabPointer();
    else
        releasePointer();
}

void QtDesktop::reapplyClip() {
    if (clip_) grabPointer();
}

Size QtDesktop::screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

Rect QtDesktop::mainWindowBounds() {
    if (!window_) return {};
    const QPoint topLeft = window_->mapToGlobal(QPoint(0, 0)) - tableOriginOnScreen();
    return {topLeft.x(), topLeft.y(), window_->width(), window_->height()};
}

void QtDesktop::raiseMainWindow() {
    // Raised only: the player switched to another program and keeps typing there.
    if (window_) window_->raise();
}

void QtDesktop::playSound(std::string_view alias) { sound_.play(alias); }

bool QtDesktop::withoutDisplay(const std::string& text) {
    // An ending program shows no box; what it had to say is not lost.
    if (!loop_.displayGone() && !loop_.ending()) return false;
    std::fprintf(stderr, "Flimmsrund: %s\n", text.c_str());
    return true;
}

bool QtDesktop::confirm(const std::string& text) {
    if (withoutDisplay(text)) return false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), qs(text), QMessageBox::NoButton, window_);
    QPushButton* ja = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* nein = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(ja);
    box.setEscapeButton(nein);
    runBox(box);
    return !loop_.ending() && box.clickedButton() == ja;
}

void QtDesktop::message(const std::string& text) {
    if (withoutDisplay(text)) return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Flimmsrund"), qs(text), QMessageBox::Ok, window_);
    runBox(box);
}

void QtDesktop::error(const std::string& text) {
    if (withoutDisplay(text)) return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"), qs(text), QMessageBox::Ok, window_);
    runBox(box);
}

void QtDesktop::shellOpen(const std::string& target) {
    // Qt starts the opener detached; nothing here waits for it.
    const QUrl url = isWebAddress(target) ? QUrl::fromUserInput(qs(target))
                                          : QUrl::fromLocalFile(QFileInfo(qs(target)).absoluteFilePath());
    QDesktopServices::openUrl(url);
}

std::uint32_t QtDesktop::utcMillisOfDay() {
    return static_cast<std::uint32_t>(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
}

std::string QtDesktop::longTimeText() {
    const QLocale locale = QLocale::system();
    return locale.toString(QTime::currentTime(), clockFormat(locale)).toStdString();
}

int QtDesktop::textWidth(std::string_view text, const Font& font) {
    return QFontMetrics(toQFont(font)).horizontalAdvance(qs(text));
}

void QtDesktop::runBox(QMessageBox& box) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Confined to the table, the pointer could not reach a box that overlaps its edge.
    ++boxesOpen_;
    releasePointer();
    box.exec();
    --boxesOpen_;
    if (boxesOpen_ == 0) reapplyClip();
}

void QtDesktop::grabPointer() {
    if (boxesOpen_ > 0) return;  // a paint behind the box asks again
    Display* display = onXcb() && window_ ? xDisplay() : nullptr;
    if (!display) return;
    const auto window = static_cast<::Window>(window_->winId());
    // Confined to the main window; events for our other windows (a box, the
    // dialog) still go to them.
    const int result = XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                    GrabModeAsync, GrabModeAsync, window, None, CurrentTime);
    grabbed_ = result == GrabSuccess;
    XFlush(display);
    if (grabbed_) tracked_ = QCursor::pos();
}

void QtDesktop::releasePointer() {
    if (!grabbed_) return;
    grabbed_ = false;
    if (Display* display = xDisplay()) {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
}

}  // namespace flimm
