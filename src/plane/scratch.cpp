#include "plane/scratch.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace glyphline {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Large working arrays are read in an order the processor cannot foresee
// (a chain walks from one end of the data to the other). With ordinary 4 KB
// pages, most such reads of an array of many megabytes miss the address
// translation cache as well as the data cache, and every page is a fault of
// its own on first touch. Blocks this large are therefore aligned to, and
// offered as, 2 MB pages, where the system allows them; it may refuse, and
// the block then works as any other.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;

void *heapAllocate(std::size_t bytes)
{
    if (bytes < kLargeBlock || bytes > SIZE_MAX - kLargePage) return std::malloc(bytes);
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void *p = std::aligned_alloc(kLargePage, rounded);
    if (!p) return nullptr;
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}
#else
void *heapAllocate(std::size_t bytes) { return std::malloc(bytes); }
#endif

void heapRelease(void *block) { std::free(block); }

}  // namespace

const ScratchAllocator &heapScratch()
{
    static constexpr ScratchAllocator heap{heapAllocate, heapRelease};
    return heap;
}

}  // namespace glyphline
