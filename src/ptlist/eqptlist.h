// Point lists along a polyline: equally spaced, and bend-adjusted.
#pragma once

#include <cstdint>

#include "glyphline.h"
#include "module_state.h"

namespace glyphline {

// Output cap: no slot above 19999 of the coordinate arrays is written.
inline constexpr std::int32_t kMaxListPoints = GLYPHLINE_MAX_LIST_POINTS;
static_assert(kMaxListPoints == 20000, "the cap is part of the interface");

// The first vertex, then a point every `spacing` along the line, then the
// last vertex unless the last point already equals it. *nEqPt: the number of
// points stored; 2 when nLine <= 0 (one point); 20001 when the cap ended it.
void BuildEqPtListc(const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY, double spacing,
                    std::int32_t *nEqPt);

// As BuildEqPtListc, but the gap after each point is the spacing plus an
// adjustment of up to 30% either way, taken from the line's turns, which a
// first pass measures into state.TurnAngBuf (slots 3 .. 20001). factor
// divides the adjustment (used within 0.1 .. 10, else 1); side chooses the
// turning sense that widens. Slots this call did not write read as 0.
void BuildEqPtListv(ModuleState &state, const PtXY *line, std::int32_t nLine, double *eqPtX, double *eqPtY,
                    double spacing, std::int32_t *nEqPt, double factor, std::int32_t side);

// The adjustment BuildEqPtListv adds to the gap after a point: gain h times
// the turn of the last first-pass point at or before the segment's end, or
// of the first one beyond it when that is larger in whole degrees and of the
// same sign; clamped to 30% of the spacing either way.
double bendAdjustment(double h, double turnBefore, double turnBeyond, double spacing);

}  // namespace glyphline
