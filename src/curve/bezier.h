// Bezier sampling of a polyline with bend statistics.
#pragma once

#include <cstdint>

#include "glyphline.h"
#include "module_state.h"

namespace glyphline {

inline constexpr std::int32_t kBezierRefused = 101;

// Samples the Bezier curve whose control points are cp[0 .. ncp-1] at
// N + 1 evenly spaced parameters (N = wpt + state.cpinit), appends the
// samples that do not repeat the array's last point to bsp from slot *bspsz
// on, and reports the bend statistics through maxTurn, minDir, maxDir and
// runBend. The turn at each appended point (from the call's second one on,
// at slots 2 .. 20001) goes to state.TurnAngBuf. The last control point is
// appended when the samples stopped short of it by more than 0.67 of the
// first chord.
//
// Refused with *status = 101, and nothing else written, when ncp < 2,
// wpt < 1, N is negative or beyond 32 bits, *bspsz is negative, or the
// count would overflow. *status is not written otherwise.
void doBezier(ModuleState &state, std::int32_t wpt, std::int32_t *bspsz, PtXY *bsp, std::int32_t ncp,
              const PtXY *cp, double *maxTurn, double *minDir, double *maxDir, double *runBend,
              std::int32_t *status);

}  // namespace glyphline
