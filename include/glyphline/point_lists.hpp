// Point lists along polylines, and the contour vertex buffer they are often
// fed from.
//
// Each function computes, bit for bit, what the C export of the same name in
// glyphline.h computes (that header gives the slots read and written, the
// counts returned and the special values); the functions that use the state
// between calls take a ModuleState of the caller's instead of the library's
// own. Coordinates and spacings are in the caller's unit. Arrays are the
// caller's and 0-based. Errors are results, as in the C interface: nothing
// here throws or allocates.
#pragma once

#include <cstdint>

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

}  // namespace glyphline
