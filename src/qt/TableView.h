// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/Program.h"

namespace flimm {

class Art;
class QtEventLoop;
class QtDesktop;

// The main window: draws the table scene as the game's model has it and
// hands mouse, keys and activation to the game's handlers. It holds no game
// state of its own.
class TableView : public QWidget {
    Q_OBJECT
public:
    TableView(Program& program, Art& art, QtEventLoop& loop, QtDesktop& desktop);

    // Covers the whole screen, frameless and on top of other windows.
    void showOnScreen();
    // After every handler: schedules a repaint if anything visible changed.
    void sceneChanged();
    // The dialog closed, uncovering the table.
    void exposed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What an element looked like when it was last scheduled for drawing.
    struct Look {
        int left = 0, top = 0, width = 0, height = 0;
        bool visible = false;
        std::string art, caption;
        std::uint64_t revision = 0;
        bool shows(const Element& e) const;
        QRect rect() const { return QRect(left, top, std::max(width, 1), height); }
    };
    static Look lookOf(const Element& e);
    bool sceneDiffers() const;
    void drawElement(QPainter& painter, const Element& element);
    void drawRound(QPainter& painter, const RoundImage& control);
    const QImage& pictureOf(const Element& element);
    Point tablePoint(const QPointF& widgetPoint) const;
    void dispatch(const std::function<void()>& handler);

    Program& program_;
    Art& art_;
    QtEventLoop& loop_;
    QtDesktop& desktop_;
    std::map<std::string, Size> pictureSizes_;  // a picture's own size, from the design
    std::vector<Look> painted_;
    struct RoundLook {
        std::uint64_t revision = 0;
        QImage shape, image;
    };
    std::map<const RoundImage*, RoundLook> roundCache_;
    QTimer frameTimer_;
    QElapsedTimer sinceFrame_;
    bool scenePaintPending_ = false;
};

}  // namespace flimm
