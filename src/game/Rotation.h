// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Image.h"

namespace flimm {

// Turns Quelle by Winkel degrees (clockwise on screen) about (MitteX, MitteY)
// into Arbeitsbild, which takes Quelle's size; its buffer is reused when it
// already has that size. Each result pixel samples the source on a grid of
// half pixels; points that fall outside the source are black.
void RotateBitmapMitte(const Image& Quelle, int MitteX, int MitteY, double Winkel, Image& Arbeitsbild);

// RotateBitmapMitte with a memory of earlier turns of the same source, for
// the disc, whose angle comes round to the same eight places again and
// again. A turn's result depends only on the source, the centre and the
// angle's cosine and sine, and each pixel only on which whole numbers its
// turned coordinates round to. So a remembered turn is given back when the
// new cosine and sine are so close to its own that no coordinate of any
// pixel can round otherwise: bit for bit what RotateBitmapMitte gives.
class RotationMemo {
public:
    void turn(const Image& Quelle, int MitteX, int MitteY, double Winkel, Image& Arbeitsbild);

    // Turns given back from memory, and turns computed.
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }

private:
    struct Entry {
        double c = 0, s = 0;
        // How far the nearest turned coordinate lies from a rounding boundary.
        double margin = 0;
        Image result;
        std::uint64_t lastUse = 0;
    };
    Image source_;
    int mitteX_ = 0, mitteY_ = 0;
    std::vector<Entry> entries_;
    std::uint64_t uses_ = 0, hits_ = 0, misses_ = 0;
};

// Half of a disc side, rounded to the nearest integer, ties to even.
int discCentre(int size);

// The disc's angle after one more turn.
std::int32_t nextDiscAngle(std::int32_t angle);

}  // namespace flimm
