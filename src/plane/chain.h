// Chaining of loose segments end to end.
#pragma once

#include <cstdint>

#include <glyphline/chains.hpp>

#include "glyphline.h"
#include "plane/scratch.h"

namespace glyphline {

// Rearranges entries 1 .. count-1 of segs into chain order, reversing
// segments where needed, so that each starts where the previous one ends.
// Two ends coincide when both coordinates differ by less than
// 1 / (1000 * scale). work (count entries) receives the same chain. Entry 0
// of either array is never touched; segs and work must not overlap.
//
// The chain starts at the lowest-numbered segment with a free end, or, when
// no segment has one (a closed ring), at segment 1 as it is given. Where
// nothing continues the chain, the next entry keeps work's values with x1 set
// to 0, and the chain goes on from that entry's end point.
//
// The chain is the one that comparing every segment with every other gives
// (lowest-numbered segment first, start before end), found through a grid
// of the end points so that ordinary data costs about linear time.
// (The public overload, in glyphline/chains.hpp, takes scratch from the C heap.)
void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work, const ScratchAllocator &scratch);

}  // namespace glyphline
