// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/Element.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace flimm {

// A picture control with a window of its own: optionally clipped to its
// inscribed ellipse, with a drawing surface whose drawings last until the
// next repaint. The view draws exactly what shownColorAt answers, and the
// disc's test point is read through it, so this model is the truth.
class RoundImage : public Element {
public:
    bool Round = false;
    Color background = rgb(0xF0, 0xF0, 0xF0);  // the parent's colour

    RoundImage();
    RoundImage(std::string name, int left, int top, int width, int height);

    bool AutoSize() const { return autoSize_; }
    bool Stretch() const { return stretch_; }
    bool Center() const { return center_; }
    bool Transparent() const { return transparent_; }

    void setAutoSize(bool value);
    void setStretch(bool value);
    void setCenter(bool value);
    void setTransparent(bool value);
    void setRound(bool value);

    void setPicture(Image picture);
    const Image& picture() const { return picture_; }

    Rect TargetRect() const;
    bool inShape(int x, int y) const;
    Color pictureColorAt(int x, int y) const;

    void drawOnCanvas(const Image& img, int x, int y);
    void repaint();
    bool hasDrawing() const { return hasDrawing_; }
    Color shownColorAt(int x, int y) const;

    std::uint64_t revision() const { return revision_; }

private:
    void pictureChanged();

    Image picture_;
    bool autoSize_ = false, stretch_ = false, center_ = false, transparent_ = false;

    // Sized to the control at the first drawing; a point counts as drawn
    // only where `covered_` is set.
    Image drawing_;
    std::vector<std::uint8_t> covered_;
    bool hasDrawing_ = false;
    std::uint64_t revision_ = 0;
};

}  // namespace flimm
