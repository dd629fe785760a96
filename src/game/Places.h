// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace flimm {

// Places on the table that several handlers share.
inline constexpr Point kBallStart{386, 234};     // Left, Top of the ball at every serve
inline constexpr int kMirrorStartLeft = 466;     // the mirror after a serve and after a jackpot
inline constexpr int kPaddleLine = 650;          // the paddle's Top at rest
inline constexpr Point kDiscTestPoint{80, 140};  // the disc's pixel the rise reads for the jackpot

// The disc's markers; nothing else on the disc may show these colours.
inline constexpr Color kWhiteMarker = rgb(255, 255, 255);
inline constexpr Color kYellowMarker = rgb(255, 255, 0);
inline constexpr Color kGreenMarker = rgb(0, 128, 0);
inline constexpr Color kRedMarker = rgb(255, 0, 0);

}  // namespace flimm
