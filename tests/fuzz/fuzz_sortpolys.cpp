// Segment chaining on segments with coincident, near-coincident and
// non-finite ends and every kind of scale; entries 0 of both arrays lie on
// inaccessible memory, and what follows entry n is poisoned. The result must equal the full comparison's. All
// chains of the same segments must hold each segment once, joined, and be
// the same with and without the grid.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "plane/all_chains.h"
#include "plane/chain.h"
#include "sortpolys_oracle.h"
#include "support/guarded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const double scale = in.ConsumeBool() ? 1.0 : fuzzinput::anyDouble(in);
    // Up to 300 segments, the smaller counts drawn more often (half of the
    // cases have 37 or fewer, one in five 150 or more): the step-by-step
    // form and the grid-free chains compare every segment with every
    // other, so one case of 300 costs as much as a hundred of 30, and small
    // cases reach most paths.
    const int root = in.ConsumeIntegralInRange<int>(0, 300);
    const int n = root * root / 300 * root / 300;
    // Ends drawn from a small pool, so that segments meet.
    std::vector<PtXY> pool(static_cast<std::size_t>(in.ConsumeIntegralInRange<int>(1, 40)));
    for (PtXY &p : pool) p = fuzzinput::anyPoint(in);
    auto end = [&] {
        PtXY p = pool[in.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1)];
        if (in.ConsumeIntegralInRange<int>(0, 4) == 0) p.x += in.ConsumeFloatingPointInRange<double>(-0.002, 0.002);
        return p;
    };
    std::vector<SegXY> given(static_cast<std::size_t>(n));
    for (SegXY &s : given) {
        const PtXY a = end(), b = end();
        s = SegXY{a.x, a.y, b.x, b.y};
    }
    const double fill = fuzzinput::anyDouble(in);

    // Entries 1 .. n; entry 0 sits on the guard page before them.
    Guarded<SegXY> segs(given.size(), Guard::Before), work(given.size(), Guard::Before);
    for (std::size_t i = 0; i < given.size(); ++i) {
        segs[i] = given[i];
        work[i] = SegXY{fill, fill, fill, fill};
    }
    glyphline::SortPolys(scale, n + 1, segs.data() - 1, work.data() - 1);

    std::vector<SegXY> refSegs(given.size() + 1), refWork(given.size() + 1, SegXY{fill, fill, fill, fill});
    std::copy(given.begin(), given.end(), refSegs.begin() + 1);
    oracleSortPolys(scale, n + 1, refSegs.data(), refWork.data());
    if (n > 0 && std::memcmp(refSegs.data() + 1, segs.data(), given.size() * sizeof(SegXY)) != 0) __builtin_trap();
    if (n > 0 && std::memcmp(refWork.data() + 1, work.data(), given.size() * sizeof(SegXY)) != 0) __builtin_trap();

    // And once with the arrays' far ends guarded, unless the guard already
    // caught an access past them.
    if (!kGuardedBothEnds) {
        Guarded<SegXY> s2(given.size() + 1, Guard::After), w2(given.size() + 1, Guard::After);
        for (std::size_t i = 0; i < given.size(); ++i) s2[i + 1] = given[i];
        glyphline::SortPolys(scale, n + 1, s2.data(), w2.data());
    }

    const auto chains = glyphline::allChains(given, scale);
    static int budget;
    const glyphline::ScratchAllocator flagsOnly{
        [](std::size_t bytes) -> void * { return budget-- > 0 ? std::malloc(bytes) : nullptr; },
        [](void *p) { std::free(p); }};
    budget = 1;
    const auto full = glyphline::allChains(given, scale, flagsOnly);
    if (chains.size() != full.size()) __builtin_trap();
    const double tol = 1 / (1000 * scale);
    std::vector<int> seen(given.size(), 0);
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const glyphline::Chain &ch = chains[c];
        if (ch.links.empty() || ch.points.size() != ch.links.size() + 1) __builtin_trap();
        if (ch.links.size() != full[c].links.size()) __builtin_trap();
        SegXY prev{};
        for (std::size_t i = 0; i < ch.links.size(); ++i) {
            const auto &l = ch.links[i];
            if (l.segment >= given.size() || l.segment != full[c].links[i].segment ||
                l.reversed != full[c].links[i].reversed)
                __builtin_trap();
            ++seen[l.segment];
            const SegXY &g = given[l.segment];
            const SegXY s = l.reversed ? SegXY{g.x2, g.y2, g.x1, g.y1} : g;
            if (i > 0 && !(std::fabs(prev.x2 - s.x1) < tol && std::fabs(prev.y2 - s.y1) < tol)) __builtin_trap();
            const bool closedEnd = ch.closed && i + 1 == ch.links.size();
            if (!closedEnd && !(fuzzinput::sameValue(ch.points[i + 1].x, s.x2) &&
                                fuzzinput::sameValue(ch.points[i + 1].y, s.y2)))
                __builtin_trap();
            prev = s;
        }
    }
    for (int k : seen)
        if (k != 1) __builtin_trap();
    return 0;
}
