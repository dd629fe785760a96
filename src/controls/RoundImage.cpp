// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/RoundImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace flimm {

RoundImage::RoundImage() {
    kind = ElementKind::Round;
    Width = 150;
    Height = 150;
}

RoundImage::RoundImage(std::string controlName, int left, int top, int width, int height) : RoundImage() {
    name = std::move(controlName);
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// Switching it off keeps the current size. Switching it on resizes at once, but only if a picture
// is there and differs in size, so drawings survive a call that changes nothing.
void RoundImage::setAutoSize(bool value) {
    autoSize_ = value;
    if (value && !picture_.empty() && (Width != picture_.width || Height != picture_.height)) {
        Width = picture_.width;
        Height = picture_.height;
        repaint();
        ++revision_;
    }
}

void RoundImage::setStretch(bool value) {
    if (value == stretch_) return;
    stretch_ = value;
    pictureChanged();
}

void RoundImage::setCenter(bool value) {
    if (value == center_) return;
    center_ = value;
    pictureChanged();
}

void RoundImage::setTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    pictureChanged();
}

void RoundImage::setRound(bool value) {
    if (value == Round) return;
    // A new window shape means a new window, which paints the picture afresh.
    Round = value;
    repaint();
    ++revision_;
}

void RoundImage::setPicture(Image picture) {
    picture_ = std::move(picture);
    pictureChanged();
}

// Resizes before repaint() drops the drawing. The revision rises here too, because repaint()
// leaves it alone when nothing was drawn; with a drawing it rises by two, so compare revisions
// only for being different.
void RoundImage::pictureChanged() {
    if (autoSize_ && !picture_.empty()) {
        Width = picture_.width;
        Height = picture_.height;
    }
    // The change invalidates the control; its repaint covers any drawing.
    repaint();
    ++revision_;
}

// Stretching wins over centring. A centred picture larger than the control starts at a negative
// place: 200 wide in 150 gives left -25, cutting both sides.
Rect RoundImage::TargetRect() const {
    const int pw = std::max(picture_.width, 0), ph = std::max(picture_.height, 0);
    if (stretch_) return {0, 0, Width, Height};
    if (center_) return {(Width - pw) / 2, (Height - ph) / 2, pw, ph};
    return {0, 0, pw, ph};
}

bool RoundImage::inShape(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return false;
    if (!Round) return true;
    // Measured at pixel centres. At 150 by 150, (0, 0) gives about 0.987 + 0.987 and lies outside,
    // (75, 0) about 0.987 and lies inside. The bounds check has already turned away a zero size,
    // so neither radius is zero.
    const double rx = Width / 2.0, ry = Height / 2.0;
    const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

Color RoundImage::pictureColorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return kNoColor;
    const Rect tr = TargetRect();
    if (picture_.empty() || tr.width <= 0 || tr.height <= 0 || !tr.contains({x, y})) return background;
    // Nearest to the pixel centre, so a picture squeezed by one pixel keeps
    // both of its edge columns.
    const auto sample = [](int offset, int size, int target) {
        // 150 columns shown in 149: offset 0 gives 150 / 298 = 0, offset 148 gives 44550 / 298 =
        // 149, the last column. An offset below target stays below size.
        return static_cast<int>((2LL * offset + 1) * size / (2LL * target));
    };
    const Color c =
        picture_.at(sample(x - tr.left, picture_.width, tr.width), sample(y - tr.top, picture_.height, tr.height));
    // The key is the picture's own bottom-left pixel, read unscaled.
    if (transparent_ && c == picture_.at(0, picture_.height - 1)) return background;
    return c;
}

void RoundImage::drawOnCanvas(const Image& img, int x, int y) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + img.width, Width), bottom = std::min(y + img.height, Height);
    if (left >= right || top >= bottom) return;

    // A resized control loses its earlier drawings. At the same size, repaint() has only lowered
    // the flag, so the old marks must go here or stale pixels would show again.
    if (drawing_.width != Width || drawing_.height != Height) {
        drawing_ = Image(Width, Height);
        covered_.assign(drawing_.pixels.size(), 0);
    } else if (!hasDrawing_) {
        std::fill(covered_.begin(), covered_.end(), std::uint8_t{0});
    }
    const auto count = static_cast<std::size_t>(right - left);
    for (int row = top; row < bottom; ++row) {
        const std::size_t to = static_cast<std::size_t>(row) * Width + left;
        // Skips what was clipped: with x = -10, left is 0 and copying starts at column 10 of img.
        const std::size_t from = static_cast<std::size_t>(row - y) * img.width + (left - x);
        std::memcpy(&drawing_.pixels[to], &img.pixels[from], count * sizeof(Color));
        std::memset(&covered_[to], 1, count);
    }
    hasDrawing_ = true;
    ++revision_;
}

void RoundImage::repaint() {
    if (!hasDrawing_) return;
    hasDrawing_ = false;
    ++revision_;
}

Color RoundImage::shownColorAt(int x, int y) const {
    if (!inShape(x, y)) return kNoColor;
    // Width and Height are public and may have grown since the drawing was made, so its own size
    // bounds the lookup and gives the row length.
    if (hasDrawing_ && x < drawing_.width && y < drawing_.height) {
        const std::size_t i = static_cast<std::size_t>(y) * drawing_.width + x;
        if (covered_[i]) return drawing_.pixels[i];
    }
    return pictureColorAt(x, y);
}

}  // namespace flimm
