#include "plane/all_chains.h"

#include <new>
#include <stdexcept>

#include "plane/chain_walk.h"

namespace glyphline {

namespace {

void chainAll(std::span<const SegXY> segs, double tol, Junctions junctions, const ScratchAllocator &alloc,
              std::vector<Chain> &chains)
{
    if (segs.empty()) return;
    const auto n = static_cast<std::uint32_t>(segs.size());
    const bool stop = junctions == Junctions::stop;
    Scratch scratch(alloc);
    ChainWalk walk(segs.data(), n, tol, stop);
    if (!walk.prepare(scratch)) throw std::bad_alloc();

    std::vector<ChainWalk::Step> ahead, behind;
    // The chain beginning with segment i, turned when rev, at the start of it
    // as placed: walked on from its end, then from that start, and what the
    // second walk found put in front, turned back.
    auto chainFrom = [&](std::uint32_t i, bool rev) {
        walk.place(i);
        const SegXY first = rev ? reversed(segs[i]) : segs[i];
        ChainWalk::Step s;
        ahead.assign(1, ChainWalk::Step{i, rev, first, ChainWalk::kNone});
        for (std::uint32_t at = walk.endOf(i, rev ? 0 : 1); walk.step(ahead.back().placed.x2, ahead.back().placed.y2, at, !stop, s); at = s.end)
            ahead.push_back(s);
        behind.clear();
        double px = first.x1, py = first.y1;
        for (std::uint32_t at = walk.endOf(i, rev ? 1 : 0); walk.step(px, py, at, !stop, s); at = s.end) {
            behind.push_back(s);
            px = s.placed.x2, py = s.placed.y2;
        }

        Chain c;
        c.links.reserve(behind.size() + ahead.size());
        c.points.reserve(behind.size() + ahead.size() + 1);
        c.points.push_back(PtXY{px, py});
        for (auto b = behind.rbegin(); b != behind.rend(); ++b) {
            c.links.push_back(ChainLink{b->seg, !b->reversed});
            c.points.push_back(PtXY{b->placed.x1, b->placed.y1});
        }
        for (const ChainWalk::Step &a : ahead) {
            c.links.push_back(ChainLink{a.seg, a.reversed});
            c.points.push_back(PtXY{a.placed.x2, a.placed.y2});
        }
        // A single segment is never a ring, even one whose ends coincide.
        const PtXY &p0 = c.points.front();
        PtXY &pn = c.points.back();
        if (c.links.size() >= 2 && coincide(pn.x, pn.y, p0.x, p0.y, tol)) {
            c.closed = true;
            pn = p0;
        }
        chains.push_back(std::move(c));
    };

    // Chains from free ends (ends at junctions, when lines stop there), in
    // segment order. Going through junctions, a segment whose ends coincide
    // would start one in the middle of a line, so it never does.
    for (std::uint32_t i = 0; i < n; ++i) {
        if (walk.placed(i) || (!stop && isShort(segs[i], tol))) continue;
        const ChainWalk::Links l = walk.links(i);
        if (!l.start || !l.end) chainFrom(i, l.start);
    }
    // What is left is linked all round: rings, and pieces between the
    // junctions of chains already taken.
    for (std::uint32_t i = 0; i < n; ++i)
        if (!walk.placed(i)) chainFrom(i, false);
}

}  // namespace

std::vector<Chain> allChains(std::span<const SegXY> segs, double scale, const ScratchAllocator &scratch)
{
    return std::move(allChains(segs, scale, ChainOptions{}, scratch).chains);
}

ChainSet allChains(std::span<const SegXY> segs, double scale, const ChainOptions &options,
                   const ScratchAllocator &scratch)
{
    // Segment numbers, with one to spare, fit the grid's 32-bit entries and
    // SortPolys's count.
    if (segs.size() > 2147483646u) throw std::length_error("allChains: more than 2^31 - 2 segments");
    // As in SortPolys: the product first, then its reciprocal.
    const double tol = 1 / (1000 * scale);
    ChainSet out;
    if (!options.dropZeroLength) {
        chainAll(segs, tol, options.junctions, scratch, out.chains);
        return out;
    }
    std::vector<SegXY> kept;
    std::vector<std::uint32_t> index;
    for (std::uint32_t i = 0; i < segs.size(); ++i) {
        if (isShort(segs[i], tol)) {
            out.dropped.push_back(i);
        } else {
            kept.push_back(segs[i]);
            index.push_back(i);
        }
    }
    chainAll(kept, tol, options.junctions, scratch, out.chains);
    for (Chain &c : out.chains)
        for (ChainLink &l : c.links) l.segment = index[l.segment];
    return out;
}

}  // namespace glyphline
