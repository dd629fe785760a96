// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace flimm {

// A colour value as the game compares it: 0x00BBGGRR.
using Color = std::uint32_t;

// The value a read of a point that is not shown gives; no visible pixel has it.
inline constexpr Color kNoColor = 0xFFFFFFFF;

inline constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>(r) | static_cast<Color>(g) << 8 | static_cast<Color>(b) << 16;
}

// 24-bit picture, row-major, one Color per pixel with the top byte 0.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;

    Image() = default;
    Image(int w, int h, Color fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void set(int x, int y, Color c) { pixels[static_cast<std::size_t>(y) * width + x] = c; }
    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace flimm
