// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Pictures.h"
#include "qt/Art.h"

namespace flimm {

// The pixels the game reads back come from the same art the view draws.
class ArtPictures : public Pictures {
public:
    explicit ArtPictures(Art& art) : art_(art) {}
    Image load(const std::string& name, int width, int height) override {
        return toImage(art_.picture(name, width, height, false));
    }

private:
    Art& art_;
};

}  // namespace flimm
