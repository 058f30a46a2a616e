// Vector rotation and segment length.
#pragma once

#include <cstdint>

namespace glyphline {

// Turns the vector (*x, *y) counter-clockwise by dang degrees and gives it
// length len (negative len points it the opposite way). The result is stored
// into *x, then *y. Always returns 1.
std::int32_t RotateNode(double *x, double *y, double len, double dang);

// acc + 100000 * |(x1, y1) - (x2, y2)|.
double GetSegLen(double acc, double x1, double y1, double x2, double y2);

}  // namespace glyphline
