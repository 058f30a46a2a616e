// The contour vertex buffer: a caller's array of vertices assembled one at a
// time, each new buffer starting with the tail of the previous one.
#pragma once

#include <cstdint>

#include "glyphline.h"
#include "module_state.h"

namespace glyphline {

// Starts a buffer: when c = *nCarry > 0 and the library's vertex count is at
// least c, copies prev[nPrev-c .. nPrev-1] to cont[0 .. c-1], or, when prev
// holds fewer than c vertices, cancels the carry (*nCarry = 0). Then both
// counters of `state` take *nCarry. cont and prev may be the same array.
void InitContc(ModuleState &state, PtXY *cont, std::int32_t *nCarry, const PtXY *prev, std::int32_t nPrev);

// Appends (x, y) at slot *nCont unless it equals the last vertex exactly;
// *nCont = -1 becomes 0 with nothing stored. A count below -1, or one that
// cannot grow, is refused: nothing is written and no count changes.
void AddContc(ModuleState &state, PtXY *cont, std::int32_t *nCont, double x, double y);

}  // namespace glyphline
