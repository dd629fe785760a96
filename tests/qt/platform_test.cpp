// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "LoopOrder.h"
#include "platform/Timer.h"
#include "qt/Art.h"
#include "qt/QtDesktop.h"
#include "qt/QtEventLoop.h"
#include "qt/Sound.h"

namespace flimm {
namespace {

// Runs the Qt side of the platform layer against a live QApplication: timers, event loop, message
// boxes, cursor, clock, text widths, sound and SVG pictures. One global environment builds the
// application before the tests and destroys it after them. Tests that need events make their own
// QtEventLoop and hand it to the timers or the desktop, then turn it with runFor, waitForEvent or
// processPending. A call that opens a box blocks until the box closes, so whatever presses its
// keys or closes it has to be scheduled beforehand with a QTimer.
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication reads this variable while it is constructed, so it has to be set first. A
        // value already present wins, which lets the tests run on another platform plugin.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    // Destroys the application while GoogleTest is still running, not during static destruction.
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps references to argc and argv, so both must outlive it. As members declared
    // before app_ they are destroyed after it.
    int argc_ = 1;
    char name_[14] = "platform_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Runs before main, so only the environment object exists at this point; the QApplication follows
// in SetUp. GoogleTest takes ownership of the pointer, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication);

// Handles events for ms of real time (or until done holds).
void runFor(QtEventLoop& loop, int ms, const std::function<bool()>& done = {}) {
    // The deadline is a timer and not a clock check because waitForEvent blocks: its timeout is
    // also the event that wakes the loop so that the condition is looked at again. done is asked
    // before the first wait, so a condition that already holds handles no events.
    bool over = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Qt's default coarse timers may be off by 5 percent, which is 20 ms on a 400 ms run.
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&] { over = true; });
    deadline.start(ms);
    while (!over && !(done && done())) loop.waitForEvent();
}

// User plus system time of the whole process, all threads included. 1 s and 250000 µs give 1.25.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A failing test must not hang on a box nobody answers.
void closeBoxesAfter(int ms) {
    // The box is looked up when the time is up, not now, because it is usually opened after this
    // call. Without a modal widget nothing happens.
    QTimer::singleShot(ms, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
}

// ---------------------------------------------------------------- timers

TEST(QtTimer, SetsRestartOnlyOnANewValueAndZeroOrOffNeverFires) {
    // The moment from which the first tick is counted. FromStart means the touch left the running
    // interval alone; FromTouch means it began a new one.
    enum class Counted { FromStart, FromTouch, NeverFires };
    struct Case {
        const char* what;
        int interval;
        bool enabled;
        std::function<void(Timer&)> touch;
        Counted counted;
        int firstTickMs;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"same values", 200, true, [](Timer& t) { t.setEnabled(true); t.setInterval(200); }, Counted::FromStart, 200},
        {"new interval", 200, true, [](Timer& t) { t.setInterval(300); }, Counted::FromTouch, 300},
        {"off and on", 200, true, [](Timer& t) { t.setEnabled(false); t.setEnabled(true); }, Counted::FromTouch, 200},
        {"interval 0", 0, true, [](Timer&) {}, Counted::NeverFires, 0},
        {"disabled", 20, false, [](Timer&) {}, Counted::NeverFires, 0},
        {"switched off", 200, true, [](Timer& t) { t.setEnabled(false); }, Counted::NeverFires, 0},
    };
    // clang-format on
    QtEventLoop loop;
    QElapsedTimer clock;
    // An empty entry means that the timer has not ticked. The vector gets its full size before any
    // handler can write to it.
    std::vector<std::optional<qint64>> first(cases.size());
    std::vector<std::unique_ptr<Timer>> timers;
    // The index is captured by value, as each handler must keep its own slot after the loop
    // variable has moved on.
    for (std::size_t i = 0; i < cases.size(); ++i)
        timers.push_back(std::make_unique<Timer>(loop, cases[i].interval, cases[i].enabled, [&, i] {
            // Later ticks are ignored; only the first shows whether the interval was restarted.
            if (!first[i]) first[i] = clock.elapsed();
        }));
    clock.start();
    // The touch comes halfway through the 200 ms interval, so the two outcomes lie well apart: an
    // undisturbed timer ticks at about 200 ms, a restarted one at about 300 ms. The 60 ms
    // tolerance below is smaller than that gap.
    runFor(loop, 100);
    const qint64 touched = clock.elapsed();
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i].touch(*timers[i]);
    // The latest first tick is due at 100 + 300 = 400 ms, which leaves some 100 ms of slack before
    // this run ends.
    runFor(loop, 400);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        if (c.counted == Counted::NeverFires) {
            EXPECT_FALSE(first[i].has_value());
            continue;
        }
        ASSERT_TRUE(first[i].has_value());
        // For "new interval", touched at 100 ms, this is 100 + 300 = 400, and a first tick from
        // 398 to 460 ms passes. The timers are made before the clock starts, so a tick may read
        // slightly early.
        const qint64 expected = (c.counted == Counted::FromTouch ? touched : 0) + c.firstTickMs;
        EXPECT_GE(*first[i], expected - 2);
        EXPECT_LE(*first[i], expected + 60);
    }
}

// Only the first call of the handler waits, until calls reaches 4. Calls 2 to 4 therefore run
// inside it at depth 2 and return at once, which is why the deepest nesting is exactly 2 in each
// case.
TEST(QtTimer, ATickDuringANestedWaitReentersItsHandler) {
    using Enough = std::function<bool()>;
    struct Case {
        const char* what;
        // Keeps the first handler call busy in its own way until enough() holds or about two
        // seconds have passed.
        std::function<void(QtEventLoop&, QtDesktop&, const Enough&)> waitUntil;
    };
    const std::vector<Case> cases = {
        {"waiting for events",
         [](QtEventLoop& loop, QtDesktop&, const Enough& enough) {
             QElapsedTimer waited;
             waited.start();
             while (!enough() && waited.elapsed() < 2000) loop.waitForEvent();
         }},
        {"passes over what is pending",
         [](QtEventLoop& loop, QtDesktop&, const Enough& enough) {
             // processPending returns when nothing is due, so this loop spins, and the time limit
             // is checked on every turn.
             QElapsedTimer waited;
             waited.start();
             while (!enough() && waited.elapsed() < 2000) loop.processPending();
         }},
        {"a modal box",
         [](QtEventLoop&, QtDesktop& desktop, const Enough& enough) {
             QElapsedTimer waited;
             waited.start();
             // message() returns only when its box is closed, so the condition has to be polled by
             // a timer that runs in the box's own event loop. The captured locals stay valid
             // because message() returns before they go out of scope.
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, [&] {
                 if (!enough() && waited.elapsed() < 2000) return;
                 if (QWidget* box = QApplication::activeModalWidget()) box->close();
             });
             poll.start(10);
             desktop.message("Pause");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtEventLoop loop;
        QtDesktop desktop(loop);
        // callsAfterWait stays at -1 until the first call has come out of its wait, so the checks
        // below can tell an unfinished wait from a short one.
        int calls = 0, depth = 0, deepest = 0, callsAfterWait = -1;
        Timer timer(loop, 20, true);
        // The timer is already enabled, but no events are handled between its construction and
        // this line, so no tick can come before the handler is in place.
        timer.setHandler([&] {
            ++calls;
            deepest = std::max(deepest, ++depth);
            if (calls == 1) {
                c.waitUntil(loop, desktop, [&] { return calls >= 4; });
                callsAfterWait = calls;
            }
            --depth;
        });
        // Three more ticks after the wait show that the nesting did not stop the timer for good.
        runFor(loop, 3000, [&] { return callsAfterWait > 0 && calls >= callsAfterWait + 3; });
        EXPECT_EQ(deepest, 2);
        EXPECT_GE(callsAfterWait, 4) << "ticks go on inside the wait";
        EXPECT_GE(calls, callsAfterWait + 3) << "and after it";
    }
}

// The same cases run on the virtual loop in the game's tests, with the same answers.
TEST(QtTimer, TimersDueTogetherFireInTheOrderTheyWereStarted) {
    QtEventLoop loop;
    // A failing ASSERT_TRUE leaves only this lambda. The comparison of the orders still runs and
    // shows which timers did fire.
    const loop_order::RunUntil runUntil = [&](const std::function<bool()>& done) {
        runFor(loop, 2000, done);
        ASSERT_TRUE(done());
    };
    EXPECT_EQ(loop_order::aTimerStartedBeforeAPauseFiresInsideIt(loop, runUntil),
              (loop_order::Order{"fall", "pause over"}));
    EXPECT_EQ(loop_order::theTimerStartedFirstFiresFirst(loop, runUntil),
              (loop_order::Order{"quick", "quick", "slow"}));
}

// Traced: the first call of inner waits, outer fires and removes itself, then the second tick of
// inner resets inner while the first call is still on the stack. That call sees the null pointer
// and leaves its loop, so innerCalls ends at 2.
TEST(QtTimer, AHandlerMayDestroyItsOwnTimerEvenWhileNested) {
    QtEventLoop loop;
    // Declared empty first, because the handlers capture these pointers by reference and are
    // created before the assignment takes place.
    std::unique_ptr<Timer> outer, inner;
    int innerCalls = 0;
    inner = std::make_unique<Timer>(loop, 10, true, [&] {
        if (++innerCalls == 1) {
            // After the reset the first call still reads inner through the handler's captures, so
            // the handler has to stay alive until its outermost call has returned, even though the
            // Timer is gone.
            QElapsedTimer waited;
            waited.start();
            while (inner && waited.elapsed() < 200) loop.waitForEvent();
        } else {
            inner.reset();  // the first call still waits inside it
        }
    });
    outer = std::make_unique<Timer>(loop, 10, true, [&] { outer.reset(); });
    runFor(loop, 300, [&] { return !outer && !inner; });
    EXPECT_FALSE(outer);
    EXPECT_FALSE(inner);
    EXPECT_EQ(innerCalls, 2);
    runFor(loop, 30);  // the deferred clean-up runs without touching what is gone
}

// ---------------------------------------------------------------- the loop

TEST(QtEventLoop, WaitingBlocksWithoutSpinningAndAPassNeverBlocks) {
    // In 300 ms the 100 ms timer ticks at about 100 and 200; the third tick may fall just outside,
    // hence at least 2. The limit of 0.030 s is a tenth of the wait, which a spinning loop would
    // use up many times over.
    QtEventLoop loop;
    int ticks = 0;
    Timer timer(loop, 100, true, [&] { ++ticks; });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < 300) loop.waitForEvent();
    const double cpu = cpuSeconds() - cpuBefore;
    EXPECT_LT(cpu, 0.030) << "seconds of processor time in a 300 ms wait";
    EXPECT_GE(ticks, 2);

    // Nothing is due right now. If the pass waited for an event, the next one would be a tick of
    // the 100 ms timer, and the pass would be likely to exceed the 50 ms limit.
    Timer far(loop, 5000, true);
    QElapsedTimer pass;
    pass.start();
    loop.processPending();
    EXPECT_LT(pass.elapsed(), 50);
}

TEST(QtEventLoop, APostedHandlerRunsAtTheNextPassWithinItsFailureBoundary) {
    QtEventLoop loop;
    std::vector<std::string> seen;
    // A RuntimeFailure thrown by a handler must end up here as text and must not keep the handlers
    // queued behind it from running.
    loop.setFailureReporter([&](const std::string& text) { seen.push_back("failed: " + text); });
    loop.post([&] {
        seen.push_back("first");
        loop.post([&] { seen.push_back("posted by the first"); });
    });
    loop.post([&] { throw RuntimeFailure("kaputt"); });
    loop.post([&] { seen.push_back("after the failure"); });
    // post() only queues: a handler called directly would already have left an entry.
    EXPECT_TRUE(seen.empty());
    // The second pass gives the handler posted from within "first" its turn. It queues behind
    // those posted earlier, so it comes last.
    loop.processPending();
    loop.processPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "failed: kaputt", "after the failure", "posted by the first"}));
}

TEST(QtEventLoop, EndingClosesTheOpenBoxAndRefusesNewOnes) {
    QtEventLoop loop;
    QtDesktop desktop(loop);
    // Qt 6 lets a window veto QApplication::quit() by ignoring its close event. Ending the program
    // has to work with such a window open.
    struct Stubborn : QWidget {
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    } refusesToClose;
    refusesToClose.show();
    // Stays empty if confirm never returns, which is different from an answer of no.
    std::optional<bool> answer;
    QElapsedTimer clock;
    // The order in time: the box opens as soon as run() handles events, and endProgram comes at
    // 100 ms while confirm is still blocking. The timers at 3000 and 4000 ms matter only on
    // failure, when exit code 7 makes run() differ from 0.
    QTimer::singleShot(0, [&] { answer = desktop.confirm("Wirklich?"); });
    QTimer::singleShot(100, [&] { loop.endProgram(); });
    closeBoxesAfter(3000);
    QTimer::singleShot(4000, [] { QCoreApplication::exit(7); });
    clock.start();
    EXPECT_EQ(loop.run(), 0);
    EXPECT_TRUE(loop.ending());
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_LT(clock.elapsed(), 1000);

    // After the end each call has to return at once: confirm answers no, the other two show
    // nothing, and a second run() does not start waiting.
    clock.restart();
    EXPECT_FALSE(desktop.confirm("Noch einmal?"));
    desktop.message("Hallo");
    desktop.error("Fehler");
    EXPECT_EQ(loop.run(), 0);
    EXPECT_LT(clock.elapsed(), 1000) << "a box was shown after the end";
}

// ---------------------------------------------------------------- boxes

void pressKeyInBoxSoon(Qt::Key key, QString* title, QMessageBox::Icon* icon) {
    // The pointers are copied into the lambda, so the caller's variables must still exist when it
    // runs. They do as long as the caller goes straight into a blocking box.
    QTimer::singleShot(50, [=] {
        // Null when there is no modal widget or it is no QMessageBox. The title then stays empty
        // and the caller's expectation fails without a crash.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        *title = box->windowTitle();
        *icon = box->icon();
        // sendEvent delivers the key directly, whichever widget has the keyboard focus. Title and
        // icon are read beforehand because the key may close the box.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    closeBoxesAfter(3000);
}

TEST(QtDesktopBoxes, ConfirmIsYesOnEnterAndNoOnEscape) {
    QtEventLoop loop;
    QtDesktop desktop(loop);
    for (auto [key, expected] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        QString title;
        // Starts as NoIcon, so a box that was never inspected cannot pass as the expected icon.
        QMessageBox::Icon icon{};
        pressKeyInBoxSoon(key, &title, &icon);
        EXPECT_EQ(desktop.confirm("Wollen Sie wirklich die Liste löschen?"), expected) << key;
        EXPECT_EQ(title, QStringLiteral("Bestätigung"));
        EXPECT_EQ(icon, QMessageBox::Question);
    }
}

TEST(QtDesktopBoxes, MessageAndErrorHaveTheirCaptions) {
    QtEventLoop loop;
    QtDesktop desktop(loop);
    struct Case {
        // A pointer to member lets one loop body check both methods.
        void (QtDesktop::*show)(const std::string&);
        const char* title;
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{&QtDesktop::message, "Flimmsrund", QMessageBox::Information},
                          Case{&QtDesktop::error, "Fehler", QMessageBox::Critical}}) {
        QString title;
        QMessageBox::Icon icon{};
        pressKeyInBoxSoon(Qt::Key_Return, &title, &icon);
        (desktop.*c.show)("Die Datei existiert nicht!");
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(icon, c.icon);
    }
}

// ---------------------------------------------------------------- cursor, screen

TEST(QtDesktopCursor, CountBlanksTheWindowWhileNegative) {
    QtEventLoop loop;
    QWidget window;
    QtDesktop desktop(loop, &window);
    // The count starts at 0. Two hides take it to -2, so the first show only reaches -1 and the
    // cursor stays blank; the second reaches 0 and brings it back. The last hide goes from 1 to 0,
    // which is still visible.
    const std::vector<std::pair<bool, int>> steps = {{false, -1}, {false, -2}, {true, -1},
                                                     {true, 0},   {true, 1},   {false, 0}};
    for (auto [show, count] : steps) {
        EXPECT_EQ(desktop.showCursor(show), count);
        EXPECT_EQ(window.cursor().shape() == Qt::BlankCursor, count < 0) << "count " << count;
    }
    // Takes the count from 0 to -1 before the second window is known to the desktop.
    desktop.showCursor(false);
    QWidget later;
    desktop.setMainWindow(&later);
    EXPECT_EQ(later.cursor().shape(), Qt::BlankCursor) << "a window set later gets the hidden cursor";
}

TEST(QtDesktopCursor, TablePixelsMapThroughTheWindowAndOrigin) {
    QtEventLoop loop;
    QWidget window;
    // A table pixel lies at the window position plus the origin: (5, 6) is at (100 + 10 + 5, 50 +
    // 20 + 6) = (115, 76) on the screen. These round numbers carry the expected values below.
    window.setGeometry(100, 50, 300, 200);
    window.show();
    QtDesktop desktop(loop, &window, QPoint(10, 20));

    desktop.setCursorPos({5, 6});
    EXPECT_EQ(desktop.cursorPos(), (Point{5, 6}));
    EXPECT_EQ(QCursor::pos(), QPoint(115, 76));

    QCursor::setPos(300, 300);  // the user moves the mouse
    // The way back: 300 - 110 = 190 and 300 - 70 = 230.
    EXPECT_EQ(desktop.cursorPos(), (Point{190, 230}));
    // In table pixels the window's corner is minus the origin; the last two values are width and
    // height, not the opposite corner.
    EXPECT_EQ(desktop.mainWindowBounds(), (Rect{-10, -20, 300, 200}));

    desktop.clipCursor(desktop.mainWindowBounds());  // stored only, off X
    desktop.clipCursor(std::nullopt);
}

// Counts the warps; one that cannot warp stands for a platform without it.
class WarpCountingDesktop : public QtDesktop {
public:
    WarpCountingDesktop(QtEventLoop& loop, QWidget* window, bool canWarp)
        : QtDesktop(loop, window, QPoint(10, 20)), canWarp_(canWarp) {}
    int warps = 0;

protected:
    // Counts before deciding, so an attempt that moves nothing is counted too.
    void warpPointer(QPoint global) override {
        ++warps;
        if (canWarp_) QtDesktop::warpPointer(global);
    }

private:
    bool canWarp_;
};

// The steps build on each other, since desktop and pointer keep their state. In the fourth the
// player is at (130, 90), which is table pixel (130 - 110, 90 - 70) = (20, 20), so setting that
// point needs no warp and the count stays at 2.
TEST(QtDesktopCursor, TheSetPointReadsBackAndThePointerIsWarpedOnlyWhenElsewhere) {
    struct Step {
        const char* what;
        std::optional<QPoint> playerMovesTo;  // global
        Point set;
        int warps;  // in all, after the step
        Point reads;
    };
    // Table pixel (x, y) is global (110 + x, 70 + y).
    const std::vector<Step> steps = {
        {"first set", std::nullopt, {5, 6}, 1, {5, 6}},
        {"the same point again", std::nullopt, {5, 6}, 1, {5, 6}},
        {"the player moved away", QPoint(300, 300), {5, 6}, 2, {5, 6}},
        {"the player is there already", QPoint(130, 90), {20, 20}, 2, {20, 20}},
        {"a new point", std::nullopt, {40, 20}, 3, {40, 20}},
    };
    QtEventLoop loop;
    QWidget window;
    window.setGeometry(100, 50, 300, 200);
    window.show();
    WarpCountingDesktop desktop(loop, &window, true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.playerMovesTo) QCursor::setPos(*step.playerMovesTo);
        desktop.setCursorPos(step.set);
        EXPECT_EQ(desktop.warps, step.warps);
        EXPECT_EQ(desktop.cursorPos(), step.reads);
        EXPECT_EQ(QCursor::pos(), QPoint(110 + step.reads.x, 70 + step.reads.y));
    }
}

TEST(QtDesktopCursor, WhereThePointerCannotBeWarpedTheSetPointReadsBackUntilThePlayerMoves) {
    QtEventLoop loop;
    QWidget window;
    window.setGeometry(100, 50, 300, 200);
    window.show();
    WarpCountingDesktop desktop(loop, &window, false);
    // The pointer stays here, as the desktop cannot warp it. It never reaches the set point, so
    // the second call has to try again and the count follows the attempt number.
    QCursor::setPos(300, 300);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        desktop.setCursorPos({5, 6});
        EXPECT_EQ(desktop.warps, attempt) << "it keeps trying";
        EXPECT_EQ(desktop.cursorPos(), (Point{5, 6}));
    }
    // Any real movement ends the pretence: from now on the true position is read, 310 - 110 = 200
    // and 300 - 70 = 230.
    QCursor::setPos(310, 300);
    EXPECT_EQ(desktop.cursorPos(), (Point{200, 230}));
}

// The paddle's timer runs on behind a box and would put the pointer back at its stops, away from the buttons.
TEST(QtDesktopCursor, WhileABoxIsOpenThePointerStaysWhereThePlayerMovesIt) {
    QtEventLoop loop;
    QWidget window;
    window.setGeometry(100, 50, 300, 200);
    window.show();
    WarpCountingDesktop desktop(loop, &window, true);
    QCursor::setPos(500, 400);  // on the box's button, outside the table
    // Still -1 after the box if the lambda never ran, so the test cannot pass by accident.
    int warpsWhileOpen = -1;
    Point readWhileOpen{};
    QPoint pointerWhileOpen;
    // Fires inside the box's event loop, just as a game timer would. The results are copied out
    // because the box is closed in the same step.
    QTimer::singleShot(50, [&] {
        desktop.setCursorPos({5, 6});
        warpsWhileOpen = desktop.warps;
        readWhileOpen = desktop.cursorPos();
        pointerWhileOpen = QCursor::pos();
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    desktop.message("Pause");
    EXPECT_EQ(warpsWhileOpen, 0);
    EXPECT_EQ(pointerWhileOpen, QPoint(500, 400));
    EXPECT_EQ(readWhileOpen, (Point{5, 6}));  // the game reads the point it set
    // The same point as before, yet it must warp now: what counts is where the pointer really is,
    // (500, 400), and not whether the point was already set.
    desktop.setCursorPos({5, 6});
    EXPECT_EQ(desktop.warps, 1);  // once the box is gone
}

TEST(QtDesktopWindows, KeepingTheTableOnTopLeavesTheFocusWithTheWindowSwitchedTo) {
    QtEventLoop loop;
    QWidget table;
    table.show();
    QtDesktop desktop(loop, &table);
    QWidget other;  // another program's window, as far as the table can tell
    other.show();
    other.activateWindow();
    // Without this wait the raise could come before the other window is active, and the final
    // check would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    desktop.raiseMainWindow();
    // A focus change arrives as a later event; this gives one caused by the raise time to show.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

// ---------------------------------------------------------------- clock, text

TEST(QtDesktopClock, UtcMillisIgnoreTheLocalZone) {
    // A null value means unset and is restored as unset, because an empty TZ is not the same
    // thing.
    const QByteArray savedTz = qgetenv("TZ");
    // POSIX counts offsets westwards, so the minus sign means east. Using local time by mistake
    // would be off by 10,800,000 ms.
    qputenv("TZ", "XYZ-3");  // three hours east of UTC
    tzset();
    QtEventLoop loop;
    QtDesktop desktop(loop);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The epoch began at midnight UTC, so the remainder by the 86,400,000 ms of a day is the time
    // of day.
    const auto expected = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86'400'000;
    const auto got = static_cast<long long>(desktop.utcMillisOfDay());
    const auto diff = std::llabs(got - expected);
    // Measures the distance around the clock. If midnight falls between the two readings,
    // 86,399,999 and 5 differ by 86,399,994 and the shorter way round is 6.
    EXPECT_LT(std::min(diff, 86'400'000 - diff), 1000);
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    // The C library remembers the zone, so it has to read the restored variable again for the
    // tests that follow.
    tzset();
}

TEST(QtDesktopClock, LongTimeHasNoZoneName) {
    // In Qt's time patterns a "t" stands for the zone; none of the expected formats contains one.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"C", "HH:mm:ss"}, {"de_DE", "HH:mm:ss"}, {"en_US", "h:mm:ss AP"}};
    for (auto [locale, format] : cases) EXPECT_EQ(clockFormat(QLocale(locale)), QString(format)) << locale;

    QtEventLoop loop;
    QtDesktop desktop(loop);
    const QString text = QString::fromStdString(desktop.longTimeText());
    // The format depends on the locale of the machine, so the pattern takes colons or dots and an
    // optional AM or PM. "9:05:07 PM" matches, "21:05:07 CET" does not.
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}[:.]\\d{2}[:.]\\d{2}( ?[AaPp]\\.? ?[Mm]\\.?)?$").match(text).hasMatch())
        << text.toStdString();
}

TEST(QtDesktopText, WidthsAreDejaVuSansMetrics) {
    QtEventLoop loop;
    QtDesktop desktop(loop);
    // The widths are exact pixels, so another font or size breaks them. Four digits of 13 make 52,
    // which leaves 8 for the dot in "1.000".
    const Font score{"MS Sans Serif", 19, true};
    EXPECT_EQ(desktop.textWidth("0", score), 13);
    EXPECT_EQ(desktop.textWidth("1.000", score), 60);
}

// ---------------------------------------------------------------- sound

// Runs fn with the process's stderr going to a file; returns what was written.
std::string stderrOf(const std::function<void()>& fn) {
    // Text buffered earlier must still go to the real stderr and not into the capture.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    // Works on the file descriptor and not on the stream, so output from libraries that write to
    // descriptor 2 directly is caught as well.
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    fn();
    // Has to come before the descriptor is put back, or buffered text would miss the capture.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // The duplicated descriptor shares its file position with capture, which therefore stands at
    // the end of what was written.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

TEST(QtSound, PlayNeverWaitsForTheDeviceAndPrintsNothing) {
    const std::string printed = stderrOf([] {
        Sound sound;
        // The maximum and not the average, since a single blocking call among the 25 would vanish
        // in an average.
        double slowest = 0;
        for (int round = 0; round < 5; ++round)
            for (const char* alias : {"SYSTEMEXIT", "MAILBEEP", "SYSTEMEXCLAMATION", "SYSTEMASTERISK", "UNKNOWN"}) {
                const auto start = std::chrono::steady_clock::now();
                sound.play(alias);
                slowest = std::max(
                    slowest,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        EXPECT_LT(slowest, 2.0) << "ms for one play";
        // Outside the timed part but still under the capture, so anything printed here counts too.
        sound.drain();
    });
    EXPECT_EQ(printed, "");
}

// ---------------------------------------------------------------- pictures

TEST(QtArt, RendersExactSizesKeysTheCornerColourAndCaches) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile svg(dir.filePath("Probe.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">
                 <rect width="10" height="10" fill="#00ff00"/>
                 <rect x="0" y="0" width="5" height="5" fill="#0000ff"/></svg>)");
    // Closing writes the buffered text out, so that Art finds the complete file.
    svg.close();
    Art art(dir.path().toStdString());

    // The 10 x 10 drawing is stretched to 40 x 30 without keeping its proportions. Its blue
    // quarter covers x below 20 and y below 15, so (0, 0) is blue and the bottom left (0, 29) is
    // green.
    const QImage& plain = art.picture("Probe", 40, 30, false);
    EXPECT_EQ(plain.size(), QSize(40, 30));
    EXPECT_EQ(plain.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(plain.pixel(0, 29), qRgb(0, 255, 0));
    EXPECT_EQ(plain.pixel(0, 0), qRgb(0, 0, 255));

    // Green, the colour at the bottom, turns transparent, while the blue at the top left stays
    // opaque.
    const QImage& keyed = art.picture("Probe", 40, 30, true);
    EXPECT_EQ(qAlpha(keyed.pixel(39, 29)), 0);
    EXPECT_EQ(keyed.pixel(0, 0), qRgb(0, 0, 255));
    // The same address means a cache hit. It also shows that the reference returned earlier
    // survived another entry being added.
    EXPECT_EQ(&art.picture("Probe", 40, 30, false), &plain);

    // A picture without a file still has the requested size and is filled with magenta, which
    // stays opaque although keying was asked for.
    const QImage& missing = art.picture("Fehlt", 25, 15, true);
    EXPECT_EQ(missing.size(), QSize(25, 15));
    EXPECT_EQ(missing.pixel(0, 14), QColor(Qt::magenta).rgb());
    EXPECT_TRUE(art.picture("Probe", 0, 10, false).isNull());
}

TEST(QtArt, AtADevicePixelRatioTheDrawingIsRenderedAtThatResolutionAndCachedApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile svg(dir.filePath("Keil.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // A slanted edge: drawn at twice the size, it is no doubled bitmap.
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">
                 <rect width="10" height="10" fill="#ffffff"/>
                 <polygon points="0,0 10,0 10,7" fill="#c03020"/></svg>)");
    svg.close();
    Art art(dir.path().toStdString());

    const QImage& single = art.picture("Keil", 40, 30, false);
    // The size is given in logical pixels: 40 x 30 at ratio 2 makes an 80 x 60 image tagged with
    // that ratio.
    const QImage& twice = art.picture("Keil", 40, 30, false, 2);
    EXPECT_EQ(single.size(), QSize(40, 30));
    EXPECT_EQ(single.devicePixelRatio(), 1.0);
    EXPECT_EQ(twice.size(), QSize(80, 60));
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    EXPECT_EQ(&art.picture("Keil", 40, 30, false, 2), &twice);

    QImage drawn(80, 60, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter painter(&drawn);
        QSvgRenderer(dir.filePath("Keil.svg")).render(&painter, QRectF(0, 0, 80, 60));
    }
    // QImage compares equal only in the same format, so both sides are converted to RGB32 first.
    EXPECT_EQ(twice.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(twice.convertToFormat(QImage::Format_RGB32), single.scaled(80, 60).convertToFormat(QImage::Format_RGB32))
        << "a doubled bitmap";

    // White is the key here: (0, 59) lies below the slanted edge and becomes transparent, (79, 0)
    // lies in the coloured wedge and stays opaque.
    const QImage& keyed = art.picture("Keil", 40, 30, true, 2);
    EXPECT_EQ(keyed.size(), QSize(80, 60));
    EXPECT_EQ(qAlpha(keyed.pixel(0, 59)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(79, 0)), 255);
}

TEST(QtArt, ConvertsToTheGamesPixelsAndBack) {
    Image image(3, 2, rgb(1, 2, 3));
    image.set(2, 1, rgb(250, 128, 7));
    const QImage q = toQImage(image);
    EXPECT_EQ(q.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(q.pixel(2, 1), qRgb(250, 128, 7));
    EXPECT_EQ(toImage(q), image);
    // Game pixels keep red in the lowest byte: 250, 128, 7 are FA, 80, 07 and give 0x000780FA.
    // Qt's qRgb has red above blue, so the conversion has to swap the two.
    EXPECT_EQ(toImage(q).at(2, 1), 0x000780FAu);
}

TEST(QtArt, EveryPictureOfTheSourceTreeIsBuiltInAndLoads) {
    const QStringList source = QDir(FLIMM_SOURCE_ART_DIR).entryList({"*.svg"}, QDir::Files);
    const QDir builtIn(QString::fromStdString(Art::defaultDirectory()));
    // With an empty source list the loop below would check nothing.
    ASSERT_FALSE(source.isEmpty());
    // entryList sorts by name, so the joined lists can be compared, and a failure prints the file
    // names.
    EXPECT_EQ(builtIn.entryList({"*.svg"}, QDir::Files).join(' ').toStdString(), source.join(' ').toStdString());
    for (const QString& file : source)
        EXPECT_TRUE(QSvgRenderer(builtIn.filePath(file)).isValid()) << file.toStdString();
}

}  // namespace
}  // namespace flimm
