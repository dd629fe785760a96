// SPDX-License-Identifier: GPL-3.0-or-later
// The least a table of this size can cost: one window, a 5 ms and a 10 ms
// precise timer moving a ball, and only the ball's old and new place drawn.
// bench/cpu_play.sh runs it beside the game and compares their processor use.
// Usage: floor_reference [seconds]

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr QSize kTable(800, 760);
constexpr QSize kBall(32, 30);

class Table : public QWidget {
public:
    Table() {
        setWindowTitle("floor reference");
        setFixedSize(kTable);
        setAttribute(Qt::WA_OpaquePaintEvent);
        sideways_.setTimerType(Qt::PreciseTimer);
        upAndDown_.setTimerType(Qt::PreciseTimer);
        connect(&sideways_, &QTimer::timeout, this, [this] { move(dx_, 0); });
        connect(&upAndDown_, &QTimer::timeout, this, [this] { move(0, dy_); });
        sideways_.start(5);
        upAndDown_.start(10);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0, 96, 48));
        painter.setBrush(Qt::lightGray);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(ball_);
    }

private:
    void move(int dx, int dy) {
        const QRect before = ball_;
        ball_.translate(dx, dy);
        if (ball_.left() < 0 || ball_.right() >= width()) dx_ = -dx_;
        if (ball_.top() < 0 || ball_.bottom() >= height()) dy_ = -dy_;
        ball_.moveTo(std::clamp(ball_.left(), 0, width() - kBall.width()),
                     std::clamp(ball_.top(), 0, height() - kBall.height()));
        update(before);
        update(ball_);
    }

    QRect ball_{QPoint(400, 100), kBall};
    int dx_ = 2, dy_ = 3;
    QTimer sideways_, upAndDown_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: floor_reference [seconds]\n");
        return 2;
    }
    Table table;
    table.show();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
