#include "plane/all_chains.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "plane/chain_walk.h"

namespace glyphline {

std::vector<Chain> allChains(std::span<const SegXY> segs, double scale, const ScratchAllocator &alloc)
{
    // Segment numbers, with one to spare, fit the grid's 32-bit entries and
    // SortPolys's count.
    if (segs.size() > 2147483646u) throw std::length_error("allChains: more than 2^31 - 2 segments");
    std::vector<Chain> chains;
    if (segs.empty()) return chains;

    // As in SortPolys: the product first, then its reciprocal.
    const double tol = 1 / (1000 * scale);
    const auto n = static_cast<std::uint32_t>(segs.size());

    Scratch scratch(alloc);
    ChainWalk walk(segs.data(), n, tol);
    if (!walk.prepare(scratch)) throw std::bad_alloc();
    // Every segment's links are asked for, so what meets each end is noted
    // once, in the grid's order, for all of them.
    walk.noteWhatMeetsEachEnd();

    std::vector<ChainWalk::Step> ahead, behind;
    // The chain beginning with segment i, turned when rev, at the start point
    // of it as placed: first walked on from its end, then from that start.
    auto chainFrom = [&](std::uint32_t i, bool rev) {
        walk.place(i);
        const SegXY first = rev ? reversed(segs[i]) : segs[i];
        ahead.assign(1, ChainWalk::Step{i, rev, first});
        ChainWalk::Step s;
        walk.endAt(i, rev ? 0 : 1);
        for (double px = first.x2, py = first.y2; walk.step(px, py, true, s); px = s.placed.x2, py = s.placed.y2)
            ahead.push_back(s);
        // What meets the start is walked away from it, then put in front,
        // turned back.
        behind.clear();
        walk.endAt(i, rev ? 1 : 0);
        for (double px = first.x1, py = first.y1; walk.step(px, py, true, s); px = s.placed.x2, py = s.placed.y2)
            behind.push_back(s);

        Chain c;
        c.links.reserve(behind.size() + ahead.size());
        c.points.reserve(behind.size() + ahead.size() + 1);
        if (behind.empty()) {
            c.points.push_back(PtXY{first.x1, first.y1});
        } else {
            const SegXY &far = behind.back().placed;
            c.points.push_back(PtXY{far.x2, far.y2});
        }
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

    // Chains from free ends, in segment order; a segment whose ends coincide
    // would start one in the middle of a line, so it never does here.
    std::uint8_t *noted = nullptr;
    if (walk.notesKnown()) {
        noted = scratch.getUnfilled<std::uint8_t>(n);
        if (!noted) throw std::bad_alloc();
        walk.linksFromNotes(noted);
    }
    // Before the first of the next few chains is walked, they are scouted
    // together: from(j) gives the end a chain from segment j leaves from, or
    // -1 when no chain is expected to start there.
    std::uint32_t scouted = 0;  // segments below this were looked at for scouting
    auto scoutAhead = [&](std::uint32_t i, auto from) {
        std::uint32_t starts[ChainWalk::kScouts];
        std::uint8_t ends[ChainWalk::kScouts];
        int count = 0;
        for (scouted = i; scouted < n && count < ChainWalk::kScouts; ++scouted)
            if (const int end = from(scouted); end >= 0) {
                starts[count] = scouted;
                ends[count++] = static_cast<std::uint8_t>(end);
            }
        walk.scoutChains(starts, ends, count);
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        if (walk.placed(i) || isShort(segs[i], tol)) continue;
        const ChainWalk::Links l = noted && noted[i] != ChainWalk::kUndecided
                                       ? ChainWalk::Links{(noted[i] & 1) != 0, (noted[i] & 2) != 0}
                                       : walk.links(i);
        if (l.start && l.end) continue;
        if (noted && i >= scouted)
            scoutAhead(i, [&](std::uint32_t j) {
                const std::uint8_t v = noted[j];
                if (v == ChainWalk::kUndecided || v == 3 || walk.placed(j) || isShort(segs[j], tol)) return -1;
                return (v & 1) != 0 ? 0 : 1;  // walked away from the free end
            });
        chainFrom(i, l.start);
    }
    // What is left is linked all round: rings, and pieces between the
    // junctions of chains already taken. Scouting them from the next few
    // unplaced segments fetches each ring from several places at once (they
    // mostly lie on the same ring).
    scouted = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (walk.placed(i)) continue;
        if (i >= scouted) scoutAhead(i, [&](std::uint32_t j) { return walk.placed(j) ? -1 : 1; });
        chainFrom(i, false);
    }
    return chains;
}

}  // namespace glyphline
