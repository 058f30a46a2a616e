// All lines and rings of segments with coincident, near-coincident and
// non-finite ends and every kind of scale (the same cases as the SortPolys
// harness), going through junctions or stopping at them, with or without
// zero-length segments: every segment must come back exactly once (or be
// listed as dropped, exactly when its ends coincide), consecutive segments
// joined, each point as given, rings marked as such, chains that stop at
// junctions joined only where exactly two ends meet, and the chains must be
// the same with the grid as with the full comparison.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chain_case.h"
#include "plane/all_chains.h"

namespace {

bool near(double px, double py, double qx, double qy, double tol)
{
    return std::fabs(px - qx) < tol && std::fabs(py - qy) < tol;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const fuzzinput::ChainCase c = fuzzinput::chainCase(in);
    const std::vector<SegXY> &given = c.segs;
    glyphline::ChainOptions options;
    options.junctions = in.ConsumeBool() ? glyphline::Junctions::stop : glyphline::Junctions::through;
    options.dropZeroLength = in.ConsumeBool();
    const bool stop = options.junctions == glyphline::Junctions::stop;

    const auto found = glyphline::allChains(given, c.scale, options);
    const auto &chains = found.chains;
    // Memory for the placed flags only: no grid, every segment compared.
    static int budget;
    const glyphline::ScratchAllocator flagsOnly{
        [](std::size_t bytes) -> void * { return budget-- > 0 ? std::malloc(bytes) : nullptr; },
        [](void *p) { std::free(p); }};
    budget = 1;
    const auto full = glyphline::allChains(given, c.scale, options, flagsOnly);
    if (chains.size() != full.chains.size() || found.dropped != full.dropped) __builtin_trap();
    const double tol = 1 / (1000 * c.scale);

    std::vector<int> seen(given.size(), 0);
    std::vector<bool> dropped(given.size(), false);
    for (std::uint32_t k : found.dropped) {
        if (k >= given.size() || !options.dropZeroLength || dropped[k]) __builtin_trap();
        dropped[k] = true;
        ++seen[k];
    }
    for (std::size_t k = 0; k < given.size(); ++k) {
        const SegXY &g = given[k];
        if (options.dropZeroLength && near(g.x1, g.y1, g.x2, g.y2, tol) != dropped[k]) __builtin_trap();
    }
    // The ends meeting a point, among the segments not dropped.
    auto endsAt = [&](double x, double y) {
        int ends = 0;
        for (std::size_t k = 0; k < given.size(); ++k)
            if (!dropped[k])
                ends += near(x, y, given[k].x1, given[k].y1, tol) + near(x, y, given[k].x2, given[k].y2, tol);
        return ends;
    };

    for (std::size_t k = 0; k < chains.size(); ++k) {
        const glyphline::Chain &ch = chains[k];
        if (ch.links.empty() || ch.points.size() != ch.links.size() + 1) __builtin_trap();
        if (ch.links.size() != full.chains[k].links.size()) __builtin_trap();
        SegXY prev{};
        for (std::size_t i = 0; i < ch.links.size(); ++i) {
            const auto &l = ch.links[i];
            if (l.segment >= given.size() || l.segment != full.chains[k].links[i].segment ||
                l.reversed != full.chains[k].links[i].reversed)
                __builtin_trap();
            ++seen[l.segment];
            const SegXY &g = given[l.segment];
            const SegXY s = l.reversed ? SegXY{g.x2, g.y2, g.x1, g.y1} : g;
            if (i == 0 && !(fuzzinput::sameValue(ch.points[0].x, s.x1) && fuzzinput::sameValue(ch.points[0].y, s.y1)))
                __builtin_trap();
            if (i > 0 && !near(prev.x2, prev.y2, s.x1, s.y1, tol)) __builtin_trap();
            // Stopping at junctions, a joint is two ends that meet each
            // other and no third.
            if (i > 0 && stop && (endsAt(prev.x2, prev.y2) != 2 || endsAt(s.x1, s.y1) != 2)) __builtin_trap();
            const bool closedEnd = ch.closed && i + 1 == ch.links.size();
            if (!closedEnd && !(fuzzinput::sameValue(ch.points[i + 1].x, s.x2) &&
                                fuzzinput::sameValue(ch.points[i + 1].y, s.y2)))
                __builtin_trap();
            prev = s;
        }
        // A ring: two or more segments, the last ending where the first
        // begins, and its last point is its first.
        const PtXY &p0 = ch.points.front(), &pn = ch.points.back();
        const bool ring = ch.links.size() >= 2 && near(prev.x2, prev.y2, p0.x, p0.y, tol);
        if (ch.closed != ring) __builtin_trap();
        if (ch.closed && !(fuzzinput::sameValue(pn.x, p0.x) && fuzzinput::sameValue(pn.y, p0.y))) __builtin_trap();
    }
    for (int k : seen)
        if (k != 1) __builtin_trap();
    return 0;
}
