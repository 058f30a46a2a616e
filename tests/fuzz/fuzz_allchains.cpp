// All lines and rings of segments with coincident, near-coincident and
// non-finite ends and every kind of scale (the same cases as the SortPolys
// harness): every segment must come back exactly once, consecutive
// segments joined, each point as given, rings marked as such, and the
// chains must be the same with the grid as with the full comparison.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chain_case.h"
#include "plane/all_chains.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const fuzzinput::ChainCase c = fuzzinput::chainCase(in);
    const std::vector<SegXY> &given = c.segs;

    const auto chains = glyphline::allChains(given, c.scale);
    // Memory for the placed flags only: no grid, every segment compared.
    static int budget;
    const glyphline::ScratchAllocator flagsOnly{
        [](std::size_t bytes) -> void * { return budget-- > 0 ? std::malloc(bytes) : nullptr; },
        [](void *p) { std::free(p); }};
    budget = 1;
    const auto full = glyphline::allChains(given, c.scale, flagsOnly);
    if (chains.size() != full.size()) __builtin_trap();
    const double tol = 1 / (1000 * c.scale);
    std::vector<int> seen(given.size(), 0);
    for (std::size_t k = 0; k < chains.size(); ++k) {
        const glyphline::Chain &ch = chains[k];
        if (ch.links.empty() || ch.points.size() != ch.links.size() + 1) __builtin_trap();
        if (ch.links.size() != full[k].links.size()) __builtin_trap();
        SegXY prev{};
        for (std::size_t i = 0; i < ch.links.size(); ++i) {
            const auto &l = ch.links[i];
            if (l.segment >= given.size() || l.segment != full[k].links[i].segment ||
                l.reversed != full[k].links[i].reversed)
                __builtin_trap();
            ++seen[l.segment];
            const SegXY &g = given[l.segment];
            const SegXY s = l.reversed ? SegXY{g.x2, g.y2, g.x1, g.y1} : g;
            if (i == 0 && !(fuzzinput::sameValue(ch.points[0].x, s.x1) && fuzzinput::sameValue(ch.points[0].y, s.y1)))
                __builtin_trap();
            if (i > 0 && !(std::fabs(prev.x2 - s.x1) < tol && std::fabs(prev.y2 - s.y1) < tol)) __builtin_trap();
            const bool closedEnd = ch.closed && i + 1 == ch.links.size();
            if (!closedEnd && !(fuzzinput::sameValue(ch.points[i + 1].x, s.x2) &&
                                fuzzinput::sameValue(ch.points[i + 1].y, s.y2)))
                __builtin_trap();
            prev = s;
        }
        // A ring: two or more segments, the last ending where the first
        // begins, and its last point is its first.
        const PtXY &p0 = ch.points.front(), &pn = ch.points.back();
        const bool ring = ch.links.size() >= 2 && std::fabs(prev.x2 - p0.x) < tol && std::fabs(prev.y2 - p0.y) < tol;
        if (ch.closed != ring) __builtin_trap();
        if (ch.closed && !(fuzzinput::sameValue(pn.x, p0.x) && fuzzinput::sameValue(pn.y, p0.y))) __builtin_trap();
    }
    for (int k : seen)
        if (k != 1) __builtin_trap();
    return 0;
}
