// The public chaining entry points that return containers: working memory
// from the C heap. (SortPolys's is in sort_polys.cpp: this file is built with
// exceptions, and the DLL's SortPolys must not pull in the C++ runtime's
// exception machinery, whose threads and TLS need more of kernel32.)
#include <glyphline/chains.hpp>

#include "plane/all_chains.h"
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

}  // namespace glyphline
