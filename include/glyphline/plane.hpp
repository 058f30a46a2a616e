// Plane geometry: directions, rotation, segment length and intersection.
//
// Each function computes, bit for bit, what the C export of the same name in
// glyphline.h computes; that header gives the units, ranges, special values
// and which outputs each call writes. Coordinates are in the caller's unit,
// angles in degrees, bearings clockwise from north (+y). None of these
// functions allocates, throws or keeps state.
#pragma once

#include <cstdint>

#include <glyphline/export.hpp>

namespace glyphline {

// Bearing of (dx, dy) clockwise from north, in degrees, in
// [0, 360.0000000003]: a vector a hair west of north gives slightly more than
// 360 and is not wrapped. Bearings below 0.001 snap to +0. The zero vector
// gives 90.
GLYPHLINE_CXX_API double getang(double dx, double dy);

// The same direction folded into [0, 180], so that a line and its reverse
// share it; only a vertical line keeps two values (0 upward, 180 downward).
// Results below 0.001 snap to +0.
GLYPHLINE_CXX_API double getang1(double dx, double dy);

// Turns the vector (*x, *y) counter-clockwise by dang degrees and gives it
// length len (negative len points it the opposite way). Only the vector's
// bearing is used, not its length. Writes *x, then *y. Always returns 1.
GLYPHLINE_CXX_API std::int32_t RotateNode(double *x, double *y, double len, double dang);

// acc + 100000 * |(x1, y1) - (x2, y2)|, computed as
// sqrt(dx*dx + dy*dy) * 100000 + acc.
GLYPHLINE_CXX_API double GetSegLen(double acc, double x1, double y1, double x2, double y2);

// Result codes of LineInters.
enum : std::int32_t {
    kInterCross = 1,        // crossing (or collinear segments touching at one end)
    kInterNone = 1000,      // a segment shorter than 0.0001, or crossing off the segments
    kInterDisjoint = 1001,  // parallel apart, or on one line without common part
    kInterSecondInFirst = 1002,
    kInterFirstInSecond = 1003,
    kInterOverlap = 1004,
};

// Intersects P1-P2 with P3-P4. mode 0 treats them as infinite lines, any
// other mode as segments; mode >= 2 widens the parallel tolerance from 1e-6
// to 1e-4 (an area: the cross product of the two directions). *outX and
// *outY are written together, only in the cases that produce a point (see
// LineInters in glyphline.h); otherwise they keep the caller's values.
GLYPHLINE_CXX_API std::int32_t LineInters(double x1, double y1, double x2, double y2, double x3, double y3,
                                          double x4, double y4, std::int32_t mode, double *outX, double *outY);

}  // namespace glyphline
