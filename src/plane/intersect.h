// Intersection of two lines or segments, with graded result codes.
#pragma once

#include <cstdint>

namespace glyphline {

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
// other mode as segments; mode >= 2 widens the parallel tolerance. *outX and
// *outY are written together, only in the cases that produce a point.
std::int32_t LineInters(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, std::int32_t mode, double *outX, double *outY);

}  // namespace glyphline
