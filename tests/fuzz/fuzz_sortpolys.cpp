// Segment chaining on segments with coincident, near-coincident and
// non-finite ends and every kind of scale; entries 0 of both arrays lie on
// inaccessible memory, and what follows entry n is poisoned. The result
// must equal the step-by-step form's.
#include <cstring>
#include <vector>

#include "chain_case.h"
#include "plane/chain.h"
#include "sortpolys_oracle.h"
#include "support/guarded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const fuzzinput::ChainCase c = fuzzinput::chainCase(in);
    const std::vector<SegXY> &given = c.segs;
    const auto n = static_cast<std::int32_t>(given.size());
    const SegXY filled{c.fill, c.fill, c.fill, c.fill};

    // Entries 1 .. n; entry 0 sits on the guard page before them.
    Guarded<SegXY> segs(given.size(), Guard::Before), work(given.size(), Guard::Before);
    for (std::size_t i = 0; i < given.size(); ++i) {
        segs[i] = given[i];
        work[i] = filled;
    }
    glyphline::SortPolys(c.scale, n + 1, segs.data() - 1, work.data() - 1);

    std::vector<SegXY> refSegs(given.size() + 1), refWork(given.size() + 1, filled);
    std::copy(given.begin(), given.end(), refSegs.begin() + 1);
    oracleSortPolys(c.scale, n + 1, refSegs.data(), refWork.data());
    if (n > 0 && std::memcmp(refSegs.data() + 1, segs.data(), given.size() * sizeof(SegXY)) != 0) __builtin_trap();
    if (n > 0 && std::memcmp(refWork.data() + 1, work.data(), given.size() * sizeof(SegXY)) != 0) __builtin_trap();

    // And once with the arrays' far ends guarded, unless the guard already
    // caught an access past them.
    if (!kGuardedBothEnds) {
        Guarded<SegXY> s2(given.size() + 1, Guard::After), w2(given.size() + 1, Guard::After);
        for (std::size_t i = 0; i < given.size(); ++i) s2[i + 1] = given[i];
        glyphline::SortPolys(c.scale, n + 1, s2.data(), w2.data());
    }
    return 0;
}
