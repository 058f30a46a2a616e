// Point lists along polylines, and the contour vertex buffer they are often
// fed from.
//
// The functions named as the C exports compute, bit for bit, what the export
// of the same name in glyphline.h computes (that header gives the slots read
// and written, the counts returned and the special values); those that use
// the state between calls take a ModuleState of the caller's instead of the
// library's own. They neither throw nor allocate; errors are results, as in
// the C interface. Coordinates and spacings are in the caller's unit; arrays
// are the caller's and 0-based.
//
// equalPoints and bendPoints give the same lists for lines of any length,
// without the exports' cap of 20000 points, in vectors; they throw
// std::length_error for a list longer than the bound the caller sets, and
// std::bad_alloc when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glyphline.h>
#include <glyphline/export.hpp>
#include <glyphline/module_state.hpp>

namespace glyphline {

// Output cap of the point lists: no slot above 19999 of the coordinate
// arrays is written.
inline constexpr std::int32_t kMaxListPoints = GLYPHLINE_MAX_LIST_POINTS;
static_assert(kMaxListPoints == 20000, "the cap is part of the interface");

// ---- contour vertex buffer ----------------------------------------------

// Starts a buffer: when c = *nCarry > 0 and the state's vertex count is at
// least c, copies prev[nPrev-c .. nPrev-1] to cont[0 .. c-1], or, when prev
// holds fewer than c vertices, cancels the carry (*nCarry = 0). Then both
// counters of `state` take *nCarry; the carried count is added to the steps
// of every later doBezier call on `state`. cont and prev may be the same
// array.
GLYPHLINE_CXX_API void InitContc(ModuleState &state, PtXY *cont, std::int32_t *nCarry, const PtXY *prev,
                                 std::int32_t nPrev);

// Appends (x, y) at slot *nCont unless it equals the last vertex exactly;
// *nCont = -1 becomes 0 with nothing stored. A count below -1, or one that
// cannot grow, is refused: nothing is written and no count changes.
GLYPHLINE_CXX_API void AddContc(ModuleState &state, PtXY *cont, std::int32_t *nCont, double x, double y);

// ---- point lists ----------------------------------------------------------

// The first vertex, then a point every `spacing` along the line, then the
// last vertex unless the last point already equals it. *nEqPt: the number of
// points stored; 2 when nLine <= 0 (one point); 20001 when the cap ended it
// (slots 0 .. 19999 filled, the last vertex not appended).
GLYPHLINE_CXX_API void BuildEqPtListc(const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY,
                                      double spacing, std::int32_t *nEqPt);

// As BuildEqPtListc, but the gap after each point is the spacing plus an
// adjustment of up to 30% either way, taken from the line's turns, which a
// first pass measures into state.TurnAngBuf (slots 3 .. 20001). factor
// divides the adjustment (used within 0.1 .. 10, else 1); side chooses the
// turning sense that widens. Slots this call did not write read as 0, so the
// result depends only on the arguments.
GLYPHLINE_CXX_API void BuildEqPtListv(ModuleState &state, const PtXY *line, std::int32_t nLine, double *eqPtX,
                                      double *eqPtY, double spacing, std::int32_t *nEqPt, double factor,
                                      std::int32_t side);

// ---- point lists of any length ---------------------------------------------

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

GLYPHLINE_CXX_API std::vector<PtXY> equalPoints(const PtXY *line, std::size_t nLine, double spacing,
                                                std::vector<PointPlace> *places = nullptr,
                                                std::size_t maxPoints = kDefaultMaxPoints);

// As BuildEqPtListv, uncapped; the first pass keeps its turns in a vector of
// its own (no ModuleState is read or written). factor and side as there:
// factor outside 0.1 .. 10 acts as 1, any side other than 0 is side 1. Its
// first pass walks the plain list, so it throws also whenever equalPoints at
// the same spacing would.
GLYPHLINE_CXX_API std::vector<PtXY> bendPoints(const PtXY *line, std::size_t nLine, double spacing, double factor,
                                               int side, std::vector<PointPlace> *places = nullptr,
                                               std::size_t maxPoints = kDefaultMaxPoints);

}  // namespace glyphline
