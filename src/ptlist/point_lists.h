// Point lists along a polyline of any length: the walks of BuildEqPtListc
// and BuildEqPtListv without their 20000-point cap, into vectors.
#pragma once

#include <cstddef>
#include <vector>

#include "glyphline.h"

namespace glyphline {

// equalPoints and bendPoints run the very walk and arithmetic of
// BuildEqPtListc and BuildEqPtListv, into a vector, and carry on to the
// line's last vertex however many points that takes. Whenever the export
// completes within its cap (for BuildEqPtListv: both of its passes), the
// points and their number are the export's to the bit.
//
//   line[0] ----- line[1] ----------- line[2] ---- ... ---- line[nLine-1]
//   S = line[i]         E = line[i + 1]
//   a point on segment i:  Q = E - (E - S) * t,  0 <= t <= 1 (t = 1 at S)
//
// places, when given, is filled with one entry per point: the index of the
// START vertex of the segment the point lies on and the walk's own t above,
// measured back from that segment's end vertex E. The first vertex is
// {0, 1}; the final vertex, when added, is {nLine - 2, 0}. A point that
// falls exactly on an inner vertex lies on the next segment of positive
// length, with t = 1. When the last point placed already equals the last
// vertex, no vertex is added and that point keeps its own place.
//
// Degenerate lines: nLine == 0 gives no points (line is not read);
// nLine == 1 gives the vertex as one point with place {0, 1} (two copies,
// the second {0, 0}, when it is not equal to itself, i.e. NaN, as the
// export has it). A spacing that is NaN or not below the line's length
// gives no points between the first and the last vertex.
//
// maxPoints bounds the result: a list that would hold more points throws
// std::length_error; it is never cut short. The count comes first (for
// bendPoints, that of the plain list its first pass walks), so a list far
// beyond maxPoints takes no memory. A spacing of 0 or below on a line of finite, positive
// length, or a line whose length overflows to infinity, asks for endless
// points and so throws. std::length_error is the only exception these
// functions throw themselves (memory running out is std::bad_alloc).
inline constexpr std::size_t kDefaultMaxPoints = 100'000'000;

struct PointPlace {
    std::size_t segment;  // index of the segment's start vertex
    double t;             // Q = E - (E - S) * t
};

std::vector<PtXY> equalPoints(const PtXY *line, std::size_t nLine, double spacing,
                              std::vector<PointPlace> *places = nullptr, std::size_t maxPoints = kDefaultMaxPoints);

// As BuildEqPtListv, uncapped; the first pass keeps its turns in a vector of
// its own (no ModuleState is read or written). factor and side as there:
// factor outside 0.1 .. 10 acts as 1, any side other than 0 is side 1. Its
// first pass walks the plain list, so it throws also whenever equalPoints at
// the same spacing would.
std::vector<PtXY> bendPoints(const PtXY *line, std::size_t nLine, double spacing, double factor, int side,
                             std::vector<PointPlace> *places = nullptr, std::size_t maxPoints = kDefaultMaxPoints);

}  // namespace glyphline
