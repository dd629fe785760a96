// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Art.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QtDebug>

namespace flimm {

namespace {

// Turns SVG drawings into bitmaps and converts between Qt's images and the game's own Image.
// Art::picture() looks in its cache first and calls render() only for a combination of name, size,
// keying and pixel ratio it has not met. A drawing that cannot be loaded becomes a white
// placeholder with a magenta frame and diagonal, so callers still get a picture of the size they
// asked for.
QImage placeholder(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::magenta, 1));
    // A one-pixel pen draws one pixel beyond the given width and height; without the -1 the right
    // and bottom edges would fall outside.
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.drawLine(0, 0, width - 1, height - 1);
    return image;
}

}  // namespace

Art::Art(std::string directory) : directory_(std::move(directory)) {}

std::string Art::defaultDirectory() { return ":/art"; }

const QImage& Art::picture(const std::string& name, int width, int height, bool keyed, qreal ratio) {
    auto key = std::make_tuple(name, width, height, keyed, ratio);
    auto found = cache_.find(key);
    // Placeholders are cached too, so a missing file is not tried again for the same key. Map
    // entries stay put when others are added, which keeps returned references valid.
    if (found == cache_.end()) found = cache_.emplace(std::move(key), render(name, width, height, keyed, ratio)).first;
    return found->second;
}

QImage Art::render(const std::string& name, int width, int height, bool keyed, qreal ratio) const {
    if (width <= 0 || height <= 0) return {};
    const QString path = QString::fromStdString(directory_ + "/" + name + ".svg");
    QSvgRenderer renderer;
    if (!QFileInfo::exists(path) || !renderer.load(path) || !renderer.isValid()) {
        qWarning("picture %s missing or unreadable", qPrintable(path));
        return placeholder(width, height);
    }
    // From the drawing at the screen's resolution: a bitmap scaled up would blur.
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the painter works in device-independent units: 100 x 50 at ratio 1.5
    // fills 150 x 75 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    if (keyed) {
        // Read before the loop clears that very pixel. Only exact matches become transparent, so
        // blended edge pixels stay.
        const QRgb key = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[x] == key) row[x] = 0;
        }
    }
    return image;
}

Image toImage(const QImage& image) {
    if (image.isNull()) return {};
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    Image result(opaque.width(), opaque.height());
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x) result.set(x, y, rgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return result;
}

QImage toQImage(const Image& image) {
    if (image.empty()) return {};
    QImage result(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const Color c = image.at(x, y);
            // Red is in the lowest byte: 0x00336699 has red 0x99, green 0x66 and blue 0x33.
            row[x] =
                qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
        }
    }
    return result;
}

}  // namespace flimm
