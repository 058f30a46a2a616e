// The public chaining entry points: working memory from the C heap.
#include <glyphline/chains.hpp>

#include "plane/all_chains.h"
#include "plane/chain.h"
#include "plane/scratch.h"

namespace glyphline {

ChainSet allChains(std::span<const SegXY> segs, double scale, const ChainOptions &options)
{
    return allChains(segs, scale, options, heapScratch());
}

std::vector<Chain> allChains(std::span<const SegXY> segs, double scale)
{
    return allChains(segs, scale, heapScratch());
}

void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work)
{
    SortPolys(scale, count, segs, work, heapScratch());
}

}  // namespace glyphline
