#pragma once

#include <cstdint>

#include "platform/Image.h"

namespace flimm {

// Turns Quelle by Winkel degrees (clockwise on screen) about (MitteX, MitteY)
// into Arbeitsbild, which takes Quelle's size; its buffer is reused when it
// already has that size. Each result pixel samples the source on a grid of
// half pixels; points that fall outside the source are black.
void RotateBitmapMitte(const Image& Quelle, int MitteX, int MitteY, double Winkel, Image& Arbeitsbild);

// Half of a disc side, rounded to the nearest integer, ties to even.
int discCentre(int size);

// The disc's angle after one more turn.
std::int32_t nextDiscAngle(std::int32_t angle);

}  // namespace flimm
