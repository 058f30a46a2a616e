// SortPolys with working memory from the C heap: the entry point the export
// and the C++ interface share, kept apart from the container-returning
// entry points so that the DLL links no exception machinery.
#include <glyphline/chains.hpp>

#include "plane/chain.h"
#include "plane/scratch.h"

namespace glyphline {

void SortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work)
{
    SortPolys(scale, count, segs, work, heapScratch());
}

}  // namespace glyphline
