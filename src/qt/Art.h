// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <map>
#include <string>
#include <tuple>

#include "platform/Image.h"

namespace flimm {

// The game's pictures, rendered from <directory>/<name>.svg at the exact
// sizes the elements have, once each.
class Art {
public:
    // The pictures built into the program unless told otherwise.
    explicit Art(std::string directory = defaultDirectory());

    static std::string defaultDirectory();
    const std::string& directory() const { return directory_; }

    // Exactly width x height in device-independent pixels, rendered at the
    // given device pixel ratio; ARGB32 premultiplied, on opaque white. Keyed:
    // every pixel of the bottom-left pixel's colour is transparent. A missing
    // or broken file gives a magenta frame of the same size. The reference
    // stays valid as long as the Art does.
    const QImage& picture(const std::string& name, int width, int height, bool keyed, qreal ratio = 1);

private:
    QImage render(const std::string& name, int width, int height, bool keyed, qreal ratio) const;

    std::string directory_;
    std::map<std::tuple<std::string, int, int, bool, qreal>, QImage> cache_;
};

// Pixels as the game reads them (0x00BBGGRR); transparency is dropped.
Image toImage(const QImage& image);
QImage toQImage(const Image& image);

}  // namespace flimm
