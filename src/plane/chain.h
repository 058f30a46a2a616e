// Chaining of loose segments end to end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glyphline.h"

namespace glyphline {

// Where SortPolys gets its per-call working memory. Tests substitute an
// allocator that fails, to check that such a call writes nothing.
struct ScratchAllocator {
    void *(*allocate)(std::size_t bytes);  // returns nullptr on failure
    void (*release)(void *block);
};

// The C heap.
const ScratchAllocator &heapScratch();

// Rearranges entries 1 .. count-1 of segs into chain order, reversing
// segments where needed, so that each starts where the previous one ends.
// Two ends coincide when both coordinates differ by less than
// 1 / (1000 * scale). work (count entries) receives the same chain. Entry 0
// of either array is never touched; segs and work must not overlap.
//
// The chain is the one that comparing every segment with every other gives
// (lowest-numbered segment first, start before end), found through a grid
// of the end points so that ordinary data costs about linear time.
void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work,
               const ScratchAllocator &scratch = heapScratch());

}  // namespace glyphline
