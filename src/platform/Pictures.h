// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Image.h"

namespace flimm {

// Pixels of a picture, for the pieces the game reads back (the disc).
class Pictures {
public:
    virtual ~Pictures() = default;
    virtual Image load(const std::string& name, int width, int height) = 0;
};

}  // namespace flimm
