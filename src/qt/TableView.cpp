// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/TableView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "qt/Art.h"
#include "qt/QtDesktop.h"
#include "qt/QtEventLoop.h"

namespace flimm {

namespace {

constexpr int kFrameMs = 16;         // at most one frame per display refresh
constexpr int kLateMs = 6;           // a little more than the paddle's tick
const QRect kPanel(0, 0, 810, 832);  // the form's own area; black around it

QColor toQColor(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

TableView::TableView(Program& program, Art& art, QtEventLoop& loop, QtDesktop& desktop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      program_(program),
      art_(art),
      loop_(loop),
      desktop_(desktop) {
    setWindowTitle("Flimmsrund 2.5");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    for (Element* e : program_.MainForm.scene.all()) pictureSizes_.emplace(e->art, Size{e->Width, e->Height});
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { sceneChanged(); });
    sinceFrame_.start();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            dispatch([this] { program_.MainForm.ApplicationActivate(); });
        else if (state == Qt::ApplicationInactive)
            dispatch([this] { program_.MainForm.AppDeactivate(); });
    });
}

void TableView::showOnScreen() {
    // Without a window manager a frameless window keeps its default size.
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    show();
    raise();
    activateWindow();
}

void TableView::dispatch(const std::function<void()>& handler) { loop_.dispatch(handler); }

namespace {

std::uint64_t revisionOf(const Element& e) {
    return e.kind == ElementKind::Round ? static_cast<const RoundImage&>(e).revision() : 0;
}

}  // namespace

TableView::Look TableView::lookOf(const Element& e) {
    return {e.Left, e.Top, e.Width, e.Height, e.Visible, e.art, e.Caption, revisionOf(e)};
}

bool TableView::Look::shows(const Element& e) const {
    return left == e.Left && top == e.Top && width == e.Width && height == e.Height && visible == e.Visible &&
           revision == revisionOf(e) && art == e.art && caption == e.Caption;
}

bool TableView::sceneDiffers() const {
    auto elements = program_.MainForm.scene.all();
    return painted_.size() != elements.size() ||
           !std::equal(painted_.begin(), painted_.end(), elements.begin(),
                       [](const Look& look, const Element* e) { return look.shows(*e); });
}

void TableView::sceneChanged() {
    if (!isVisible()) return;
    const auto elapsed = sinceFrame_.elapsed();
    if (elapsed < kFrameMs) {
        // The paddle's 5 ms tick comes back here before the timer would fire,
        // so a frame costs no wake-up of its own; the timer only covers a
        // change after which nothing ticks.
        if (!frameTimer_.isActive() && sceneDiffers())
            frameTimer_.start(static_cast<int>(kFrameMs - elapsed) + kLateMs);
        return;
    }
    frameTimer_.stop();
    // Only the places that changed: where an element was and where it is.
    auto elements = program_.MainForm.scene.all();
    const bool known = painted_.size() == elements.size();
    QRegion dirty;
    painted_.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Look& before = painted_[i];
        if (known && before.shows(*elements[i])) continue;
        const Look after = lookOf(*elements[i]);
        if (known && before.visible) dirty += before.rect();
        if (after.visible) dirty += after.rect();
        before = after;
    }
    if (known && dirty.isEmpty()) return;
    sinceFrame_.restart();
    scenePaintPending_ = true;
    // At once rather than through a posted event, which would wake the loop again.
    repaint(known ? dirty : QRegion(rect()));
}

void TableView::exposed() {
    dispatch([this] { program_.MainForm.FormPaint(); });
    painted_.clear();
    update();
}

void TableView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    desktop_.reapplyClip();  // X drops a grab when its window is unmapped
    dispatch([this] { program_.MainForm.FormPaint(); });
}

const QImage& TableView::pictureOf(const Element& element) {
    // A picture keeps its own size when another element's art is copied in.
    const auto known = pictureSizes_.find(element.art);
    const Size size = known != pictureSizes_.end() ? known->second : Size{element.Width, element.Height};
    return art_.picture(element.art, size.width, size.height, element.keyed, devicePixelRatioF());
}

void TableView::drawElement(QPainter& painter, const Element& e) {
    if (e.kind == ElementKind::Label) {
        QFont font = toQFont(e.look.font);
        painter.setFont(font);
        QFontMetrics metrics(font);
        if (e.look.panelBackground)
            painter.fillRect(QRect(e.Left, e.Top, std::max(e.Width, 1), e.Height), toQColor(kPanelColor));
        painter.setPen(toQColor(e.look.textColor));
        painter.drawText(QPoint(e.Left, e.Top + metrics.ascent()), QString::fromStdString(e.Caption));
        return;
    }
    painter.drawImage(QPoint(e.Left, e.Top), pictureOf(e));
}

namespace {

// A round control's own picture from its art at the screen's resolution,
// fitted into its place as the control fits its picture: at ratio 1 exactly
// the pixels the game reads.
struct RoundArt {
    const QImage* image = nullptr;
    QRect target;  // device pixels
    bool transparent = false;
    QRgb key = 0;
    Color background = 0;

    Color colorAt(int x, int y) const {
        if (!target.contains(x, y)) return background;
        const auto sample = [](int offset, int size, int to) {
            return static_cast<int>((2LL * offset + 1) * size / (2LL * to));
        };
        const QRgb c = image->pixel(sample(x - target.left(), image->width(), target.width()),
                                    sample(y - target.top(), image->height(), target.height()));
        if (transparent && c == key) return background;
        return rgb(qRed(c), qGreen(c), qBlue(c));
    }
};

// None for a control showing a drawing, or a picture that is the game's own
// (the disc): those exist in table pixels only.
RoundArt roundArt(Art& art, const RoundImage& c, qreal ratio) {
    const Rect t = c.TargetRect();
    const Image& picture = c.picture();
    if (c.art.empty() || c.hasDrawing() || picture.empty() || t.width <= 0 || t.height <= 0) return {};
    const QImage& image = art.picture(c.art, picture.width, picture.height, false, ratio);
    const QRect target(qRound(t.left * ratio), qRound(t.top * ratio), qRound(t.width * ratio),
                       qRound(t.height * ratio));
    return {&image, target, c.Transparent(), image.pixel(0, image.height() - 1), c.background};
}

}  // namespace

void TableView::drawRound(QPainter& painter, const RoundImage& c) {
    RoundLook& look = roundCache_[&c];
    const qreal ratio = devicePixelRatioF();
    const QSize size(qRound(c.Width * ratio), qRound(c.Height * ratio));  // device pixels
    if (size.isEmpty()) return;
    if (look.shape.size() != size) {
        // The ellipse as coverage, drawn once per size.
        look.shape = QImage(size, QImage::Format_Alpha8);
        look.shape.fill(Qt::transparent);
        QPainter shape(&look.shape);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(Qt::black);
        shape.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
        look.image = QImage();
    }
    if (look.image.isNull() || look.revision != c.revision()) {
        // The ellipse goes into the picture's alpha once per change: drawn
        // through a clip path, every frame of the ball would blend span by
        // span, and Qt hands that many spans to its thread pool.
        look.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        const RoundArt crisp = roundArt(art_, c, ratio);
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(look.image.scanLine(y));
            const uchar* cover = look.shape.constScanLine(y);
            const int tableY = y * c.Height / size.height();
            for (int x = 0; x < size.width(); ++x) {
                Color shown = crisp.image ? crisp.colorAt(x, y) : c.shownColorAt(x * c.Width / size.width(), tableY);
                // The rim, for the smooth edge.
                if (shown == kNoColor) shown = c.pictureColorAt(x * c.Width / size.width(), tableY);
                row[x] = qPremultiply(qRgba(shown & 0xFF, (shown >> 8) & 0xFF, (shown >> 16) & 0xFF, cover[x]));
            }
        }
        look.image.setDevicePixelRatio(ratio);
        look.revision = c.revision();
    }
    painter.drawImage(QPoint(c.Left, c.Top), look.image);
}

void TableView::paintEvent(QPaintEvent* event) {
    auto& scene = program_.MainForm.scene;
    if (!scenePaintPending_) {
        // Uncovered from outside: the disc shows its own picture again.
        if (event->rect().intersects(QRect(scene.ImageWindow1.Left, scene.ImageWindow1.Top, scene.ImageWindow1.Width,
                                           scene.ImageWindow1.Height)))
            scene.ImageWindow1.repaint();
    }
    scenePaintPending_ = false;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One rectangle at a time: with a clip of one rectangle Qt copies and
    // blends pictures directly; a clip of several goes span by span.
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        painter.fillRect(area, Qt::black);
        painter.fillRect(area & kPanel, toQColor(kPanelColor));
        for (Element* e : scene.all()) {
            if (!e->Visible || !area.intersects(QRect(e->Left, e->Top, std::max(e->Width, 1), e->Height))) continue;
            if (e->kind == ElementKind::Round)
                drawRound(painter, *static_cast<RoundImage*>(e));
            else
                drawElement(painter, *e);
        }
    }
}

Point TableView::tablePoint(const QPointF& p) const { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

void TableView::mousePressEvent(QMouseEvent* event) {
    const Point p = tablePoint(event->position());
    const bool left = event->button() == Qt::LeftButton;
    dispatch([this, p, left] { program_.MainForm.mousePress(p, left); });
}

void TableView::mouseMoveEvent(QMouseEvent* event) { desktop_.pointerMoved(event->globalPosition().toPoint()); }

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    dispatch([this, left] { program_.MainForm.mouseRelease(left); });
}

void TableView::keyPressEvent(QKeyEvent* event) {
    // Key codes as the game knows them: letters by their capital, Esc 27.
    int key = event->key() == Qt::Key_Escape ? kKeyEscape : event->key();
    if (key > 0xFFFF) return;
    dispatch([this, key] { program_.MainForm.FormKeyDown(key); });
}

void TableView::closeEvent(QCloseEvent* event) {
    // The window manager closes the table: the run ends as the player's own
    // way out would, and the program ends once it has.
    event->ignore();
    dispatch([this] { program_.endSession(); });
}

}  // namespace flimm
