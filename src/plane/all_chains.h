// All lines and rings of a set of loose segments (glyphline/chains.hpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glyphline/chains.hpp>

#include "glyphline.h"
#include "plane/scratch.h"

namespace glyphline {

// allChains with its working memory taken from `scratch`: when that gives
// too little for the grid of end points, every segment is compared with
// every other, with the same result. (The public overloads use the C heap.)
ChainSet allChains(std::span<const SegXY> segs, double scale, const ChainOptions &options,
                   const ScratchAllocator &scratch);
std::vector<Chain> allChains(std::span<const SegXY> segs, double scale, const ScratchAllocator &scratch);

}  // namespace glyphline
