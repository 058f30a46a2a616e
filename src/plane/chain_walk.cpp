#include "plane/chain_walk.h"

namespace glyphline {

bool ChainWalk::prepare(Scratch &scratch)
{
    placed_ = scratch.get<std::uint8_t>(n_);
    if (!placed_) return false;
    // Without the grid (data it cannot represent, a tolerance that is not a
    // positive finite number, or no memory for it) every segment is compared
    // with the point, which is the full comparison the chain is defined by.
    indexed_ = grid_.build(scratch, segs_, n_, tol_);
    return true;
}

void ChainWalk::place(std::uint32_t i)
{
    placed_[i] = 1;
    if (!indexed_) return;
    for (std::uint32_t end = 0; end < 2; ++end)
        if (const std::uint32_t at = grid_.position(i, end); at != kNone) grid_.take(at);
}

PtXY ChainWalk::pointOf(std::uint32_t at) const
{
    if (indexed_) return PtXY{grid_.at(at).x, grid_.at(at).y};
    const SegXY &s = segs_[at / 2];
    return at % 2 == 0 ? PtXY{s.x1, s.y1} : PtXY{s.x2, s.y2};
}

template <class Visit>
void ChainWalk::segmentsAt(double x, double y, Visit visit) const
{
    if (indexed_) {
        grid_.nodesAt(x, y, [&](std::uint32_t k) {
            for (std::uint32_t i = grid_.node(k).first; i < grid_.nodeEnd(k); ++i)
                visit(grid_.at(i).seg);
        });
        return;
    }
    for (std::uint32_t j = 0; j < n_; ++j) {
        const SegXY &s = segs_[j];
        if (coincide(x, y, s.x1, s.y1, tol_) || coincide(x, y, s.x2, s.y2, tol_)) visit(j);
    }
}

std::uint32_t ChainWalk::otherSegment(std::uint32_t at) const
{
    if (at == kNone) return kNone;
    if (!indexed_) return EndpointGrid::kMany;
    const Entry &e = grid_.at(at);
    if (e.mate == kNone || e.mate == e.partner) return kNone;
    return e.mate == EndpointGrid::kMany ? EndpointGrid::kMany : grid_.at(e.mate).seg;
}

ChainWalk::Links ChainWalk::links(std::uint32_t i) const
{
    if (joints_) return Links{joint(endOf(i, 0)) != kNone, joint(endOf(i, 1)) != kNone};
    if (!(tol_ > 0)) return Links{false, false};  // nothing coincides

    // Where one segment meets each end, or none, the notes decide: the
    // segment meeting the start links it; one meeting only the end links
    // the end; one meeting both claims the start and leaves the end free.
    const std::uint32_t a = otherSegment(endOf(i, 0)), b = otherSegment(endOf(i, 1));
    if (a == kNone) return Links{false, b != kNone};
    if (b == kNone) return Links{true, false};
    if (a != EndpointGrid::kMany && b != EndpointGrid::kMany) return Links{true, a != b};

    // Otherwise by the rule itself. The first segment meeting i's start
    // (the lowest-numbered) links it; after that a segment claims the start
    // only when its end meets it. A segment meeting i's end links the end
    // unless it claims the start.
    const SegXY &si = segs_[i];
    std::uint32_t first = n_;
    segmentsAt(si.x1, si.y1, [&](std::uint32_t j) {
        if (j != i && j < first) first = j;
    });
    bool end = false;
    segmentsAt(si.x2, si.y2, [&](std::uint32_t j) {
        if (!end && j != i && j != first) end = !coincide(si.x1, si.y1, segs_[j].x2, segs_[j].y2, tol_);
    });
    return Links{first != n_, end};
}

std::uint32_t ChainWalk::joint(std::uint32_t at) const
{
    if (at == kNone) return kNone;
    if (indexed_) {
        const std::uint32_t m = grid_.at(at).mate;
        if (m >= EndpointGrid::kMany) return kNone;
        return grid_.at(m).mate < EndpointGrid::kMany ? m : kNone;
    }
    // The only other end meeting a point, or kNone.
    auto onlyOther = [&](std::uint32_t self) {
        const PtXY p = pointOf(self);
        std::uint32_t found = kNone;
        for (std::uint32_t q = 0; q < 2 * n_; ++q) {
            if (q == self) continue;
            const PtXY o = pointOf(q);
            if (!coincide(p.x, p.y, o.x, o.y, tol_)) continue;
            if (found != kNone) return kNone;
            found = q;
        }
        return found;
    };
    const std::uint32_t m = onlyOther(at);
    return m != kNone && onlyOther(m) == at ? m : kNone;
}

ChainWalk::Step ChainWalk::take(std::uint32_t m)
{
    // The placed segment starts at entry m, which meets the chain's end:
    // then its own start is m's point whether or not it is turned.
    const Entry &e = grid_.at(m);
    placed_[e.seg] = 1;
    grid_.take(m);
    if (e.partner != kNone) grid_.take(e.partner);
    const bool turned = e.end() == 1;
    if (e.partner == kNone) {
        const SegXY &s = segs_[e.seg];
        return Step{e.seg, turned, turned ? reversed(s) : s, kNone};
    }
    const Entry &p = grid_.at(e.partner);
    // A chain's next entries lie anywhere in memory, and each is known only
    // from the one before; the entry after next is known here already
    // (p's mate lies beside p), so it is asked for a step ahead.
    if (p.mate < EndpointGrid::kMany && grid_.at(p.mate).partner != kNone) grid_.askFor(grid_.at(p.mate).partner);
    return Step{e.seg, turned, SegXY{e.x, e.y, p.x, p.y}, e.partner};
}

ChainWalk::Step ChainWalk::take(std::uint32_t k, double px, double py)
{
    place(k);
    const SegXY &s = segs_[k];
    const bool forward = coincide(px, py, s.x1, s.y1, tol_);
    return Step{k, !forward, forward ? s : reversed(s), endOf(k, forward ? 1 : 0)};
}

bool ChainWalk::step(double px, double py, std::uint32_t at, bool preferShort, Step &out)
{
    if (joints_) {
        const std::uint32_t j = joint(at);
        if (j == kNone) return false;
        const std::uint32_t k = indexed_ ? grid_.at(j).seg : j / 2;
        if (placed(k)) return false;
        out = indexed_ ? take(j) : take(k, px, py);
        return true;
    }
    if (!(tol_ > 0)) return false;  // nothing coincides

    if (!indexed_) {
        // Segments are never unplaced: those below the lowest unplaced one
        // need no second look.
        while (firstUnplaced_ < n_ && placed_[firstUnplaced_]) ++firstUnplaced_;
        std::uint32_t best = n_;
        for (std::uint32_t k = firstUnplaced_; k < n_; ++k) {
            const SegXY &s = segs_[k];
            if (placed_[k] || !(coincide(px, py, s.x1, s.y1, tol_) || coincide(px, py, s.x2, s.y2, tol_))) continue;
            if (best == n_) best = k;
            if (!preferShort) break;
            if (isShort(s, tol_)) {
                best = k;
                break;
            }
        }
        if (best == n_) return false;
        out = take(best, px, py);
        return true;
    }

    // At the end of a segment in the grid, the mate says whether one other
    // end meets it, and which.
    if (at != kNone) {
        const std::uint32_t m = grid_.at(at).mate;
        if (m == kNone) return false;
        if (m != EndpointGrid::kMany) {
            if (grid_.at(m).taken()) return false;
            out = take(m);
            return true;
        }
    }
    // Otherwise the lowest-numbered unplaced segment (or short segment) at
    // the nodes meeting the point. A node's entries are in segment order, so
    // its cursor, moved past placed segments, is its answer.
    std::uint32_t best = kNone, bestShort = kNone;
    auto lowest = [&](std::uint32_t &cursor, std::uint32_t last, bool onlyShort, std::uint32_t &found) {
        while (cursor < last && (grid_.at(cursor).taken() || (onlyShort && !grid_.at(cursor).isShort()))) ++cursor;
        if (cursor < last && (found == kNone || grid_.at(cursor).seg < grid_.at(found).seg)) found = cursor;
    };
    auto look = [&](std::uint32_t k) {
        EndpointGrid::Node &v = grid_.node(k);
        lowest(v.cursor, grid_.nodeEnd(k), false, best);
        if (preferShort) lowest(v.shortCursor, grid_.nodeEnd(k), true, bestShort);
    };
    // A node that meets no other is the only one at its own point.
    if (at != kNone && !grid_.node(grid_.at(at).node()).crowded)
        look(grid_.at(at).node());
    else
        grid_.nodesAt(px, py, look);
    if (bestShort != kNone) best = bestShort;
    if (best == kNone) return false;
    out = take(grid_.at(best).seg, px, py);
    return true;
}

}  // namespace glyphline
