// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Desktop.h"
#include "platform/Geometry.h"
#include "platform/Image.h"

namespace flimm {

enum class ElementKind { Image, Label, Round };

// How a label draws its text.
struct LabelLook {
    Font font;
    Color textColor = rgb(255, 255, 255);
    bool panelBackground = false;  // else no background
};

// A picture or a text label on the table. Geometry is public data: the
// handlers read and write it like the form they describe.
struct Element {
    std::string name;
    ElementKind kind = ElementKind::Image;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    bool keyed = false;     // the bottom-left pixel's colour is transparent
    bool pushable = false;  // a left press here pushes the paddle
    std::string art;        // the picture it shows, by name; copied between elements
    std::string Caption;    // labels only
    LabelLook look;         // labels only

    Rect bounds() const { return {Left, Top, Width, Height}; }
};

}  // namespace flimm
