#include "plane/scratch.h"

#include <cstdlib>

namespace glyphline {

namespace {
void *heapAllocate(std::size_t bytes) { return std::malloc(bytes); }
void heapRelease(void *block) { std::free(block); }
}  // namespace

const ScratchAllocator &heapScratch()
{
    static constexpr ScratchAllocator heap{heapAllocate, heapRelease};
    return heap;
}

}  // namespace glyphline
