// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Pictures.h"

namespace flimm {

// Pictures of the right sizes; the disc has its balls but no markers.
class SyntheticPictures : public Pictures {
public:
    Image load(const std::string& name, int width, int height) override {
        Image image(width, height, rgb(200, 200, 255));
        if (name == "ImageOriginal") {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    auto near = [&](int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 14 * 14; };
                    Color c = rgb(60, 80, 140);  // the plate
                    if (near(80, 20)) c = rgb(240, 224, 32);
                    if (near(20, 80)) c = rgb(26, 140, 42);
                    if (near(140, 80)) c = rgb(224, 32, 32);
                    if (near(80, 140)) c = rgb(200, 168, 224);
                    image.set(x, y, c);
                }
        }
        return image;
    }
};

}  // namespace flimm
