#include "plane/chain_walk.h"

#include <algorithm>

#include "plane/prefetch.h"

namespace glyphline {

bool ChainWalk::prepare(Scratch &scratch)
{
    placed_ = scratch.get<std::uint8_t>(n_);
    if (!placed_) return false;
    // Without the grid (data it cannot represent, a tolerance that is not a
    // positive finite number, or no memory for it) every segment is a
    // candidate, which is the full comparison the chain is defined by.
    indexed_ = grid_.build(scratch, segs_, n_, tol_);
    if (indexed_) {
        // The skips are written only where a lookup has passed over a run
        // of taken entries, so most of their memory is never touched.
        indexed_ = scratch.getUnfilledTogether(Scratch::Part<std::uint8_t>{taken_, grid_.size()},
                                               Scratch::Part<std::uint32_t>{skip_, grid_.size()});
        if (indexed_) std::fill(taken_, taken_ + grid_.size(), std::uint8_t{0});
    }
    if (indexed_) {
        meets_ = grid_.meets();
        following_ = grid_.following();
    } else {
        for (std::uint32_t i = 0; i < n_; ++i) shortsLeft_ += isShort(segs_[i], tol_) ? 1 : 0;
    }
    return true;
}

void ChainWalk::flagPlaced()
{
    for (int k = 0; k < unflagged_; ++k) placed_[unflaggedSegs_[k]] = 1;
    unflagged_ = 0;
}

void ChainWalk::place(std::uint32_t i)
{
    placed_[i] = 1;
    if (!indexed_) {
        if (isShort(segs_[i], tol_)) --shortsLeft_;
        return;
    }
    for (std::uint32_t end = 0; end < 2; ++end)
        if (const std::uint32_t at = grid_.position(i, end); at != EndpointGrid::kNone) taken_[at] = kTaken;
}

void ChainWalk::noteWhatMeetsEachEnd()
{
    if (!indexed_) return;
    notesKnown_ = true;
    for (std::uint32_t i = 0; i < grid_.size(); ++i) {
        const EndpointGrid::Entry &e = grid_.at(i);
        std::uint32_t meets = kNoneMeets, following = kNoneMeets;
        // In a bucket sorted by point, entry i's run holds the same end of
        // other segments at the very same point: with two more besides i,
        // it meets several, and the bucket need not be scanned at all. A run
        // is contiguous, and its entries alone hold its end as their run.
        const std::uint32_t r = e.run;
        if (r != 0 && (i + 2 < r || (i + 1 < r && i >= 1 && grid_.at(i - 1).run == r) ||
                       (i >= 2 && grid_.at(i - 2).run == r))) {
            meets_[i] = kSeveral;
            following_[i] = kSeveral;
            continue;
        }
        // Two coinciding entries of other segments already make it "several":
        // the rest of the bucket cannot change that, and where many ends
        // coincide, scanning it all for every one of them would cost the
        // square of their number.
        grid_.runs(i, [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t j = first; j < last && meets != kSeveral; ++j) {
                const EndpointGrid::Entry &p = grid_.at(j);
                if (p.seg == e.seg || !coincide(e.x, e.y, p.x, p.y, tol_)) continue;
                following = meets == kNoneMeets && p.partner != EndpointGrid::kNone
                                ? p.partner | (samePoint(p, e) ? kAtThisPoint : 0)
                                : kSeveral;
                meets = meets == kNoneMeets ? p.seg : kSeveral;
            }
        });
        meets_[i] = meets;
        following_[i] = following;
    }
}

void ChainWalk::askAhead(std::uint32_t i) const
{
    // The notes of a segment lie anywhere in memory.
    if (!notesKnown_) return;
    for (std::uint32_t end = 0; end < 2; ++end)
        if (const std::uint32_t at = grid_.position(i, end); at != EndpointGrid::kNone) prefetch(meets_ + at);
}

ChainWalk::Links ChainWalk::links(std::uint32_t i)
{
    const SegXY &si = segs_[i];
    Links l{false, false};
    if (!(tol_ > 0)) return l;  // nothing coincides
    // So two segments meeting at both ends give each other only a start link.
    auto consider = [&](const SegXY &sj) {
        if ((!l.start && coincide(si.x1, si.y1, sj.x1, sj.y1, tol_)) || coincide(si.x1, si.y1, sj.x2, sj.y2, tol_)) {
            l.start = true;
            return;
        }
        if ((!l.end && coincide(si.x2, si.y2, sj.x2, sj.y2, tol_)) || coincide(si.x2, si.y2, sj.x1, sj.y1, tol_))
            l.end = true;
    };

    if (!indexed_) {
        for (std::uint32_t j = 0; j < n_ && !(l.start && l.end); ++j)
            if (j != i) consider(segs_[j]);
        return l;
    }
    if (notesKnown_) {
        // Whatever meets the start links it (the first such segment is
        // always taken), and a segment meeting the end but not the start
        // always gets to the end test and links the end. When one segment
        // meets the end and another one the start, i is linked at both; other
        // cases depend on the order of the segments and are worked out below.
        const std::uint32_t atStart = grid_.position(i, 0);
        const std::uint32_t atEnd = grid_.position(i, 1);
        const std::uint32_t byStart = atStart == EndpointGrid::kNone ? kNoneMeets : meets_[atStart];
        const std::uint32_t byEnd = atEnd == EndpointGrid::kNone ? kNoneMeets : meets_[atEnd];
        if (byStart == kNoneMeets || byEnd == kNoneMeets) return Links{byStart != kNoneMeets, byEnd != kNoneMeets};
        if (byStart != kSeveral && byEnd != kSeveral && byStart != byEnd) return Links{true, true};
    }
    // The same rule, worked out from the grid's neighbours alone (segments
    // with no end near either end of i change nothing). The first segment
    // meeting i's start, the lowest-numbered, links it; after that a segment
    // claims the start only when its end meets it. A segment meeting i's end
    // links the end unless it claims the start: so the end is linked when
    // some segment meeting it is not that first one and has no end meeting
    // i's start.
    std::uint32_t first = n_;
    grid_.runs(si.x1, si.y1, [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t at = from; at < to; ++at) {
            const EndpointGrid::Entry &p = grid_.at(at);
            // Entries follow their segments' order.
            if (p.seg >= first) return;
            if (p.seg != i && coincide(si.x1, si.y1, p.x, p.y, tol_)) first = p.seg;
        }
    });
    l.start = first != n_;
    grid_.runs(si.x2, si.y2, [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t at = from; at < to && !l.end; ++at) {
            const EndpointGrid::Entry &p = grid_.at(at);
            // A run of segments ending at a point that meets i's start all
            // claim the start.
            if (p.run != 0 && p.end() == 1 && coincide(si.x1, si.y1, p.x, p.y, tol_)) {
                at = p.run - 1;
                continue;
            }
            if (p.seg == i || p.seg == first || !coincide(si.x2, si.y2, p.x, p.y, tol_)) continue;
            const EndpointGrid::Point pEnd = p.end() == 1 ? EndpointGrid::Point{p.x, p.y} : grid_.otherEnd(p);
            if (!coincide(si.x1, si.y1, pEnd.x, pEnd.y, tol_)) l.end = true;
        }
    });
    return l;
}

void ChainWalk::linksFromNotes(std::uint8_t *out) const
{
    // A segment with no end in the grid meets nothing: both ends free.
    std::fill(out, out + n_, std::uint8_t{0});
    for (std::uint32_t i = 0; i < grid_.size(); ++i) {
        const EndpointGrid::Entry &e = grid_.at(i);
        // Each segment once, from its start's entry when it has one.
        if (e.end() == 1 && e.partner != EndpointGrid::kNone) continue;
        const std::uint32_t own = meets_[i];
        const std::uint32_t other = e.partner == EndpointGrid::kNone ? kNoneMeets : meets_[e.partner];
        const std::uint32_t byStart = e.end() == 0 ? own : other;
        const std::uint32_t byEnd = e.end() == 0 ? other : own;
        // The same rules as links().
        std::uint8_t v = kUndecided;
        if (byStart == kNoneMeets || byEnd == kNoneMeets)
            v = static_cast<std::uint8_t>((byStart != kNoneMeets ? 1 : 0) | (byEnd != kNoneMeets ? 2 : 0));
        else if (byStart != kSeveral && byEnd != kSeveral && byStart != byEnd)
            v = 3;
        out[e.seg] = v;
    }
}

std::uint32_t ChainWalk::pastTaken(std::uint32_t at, std::uint32_t last)
{
    const std::uint32_t from = at;
    while (at < last && taken_[at]) at = taken_[at] == kTakenSkip ? skip_[at] : at + 1;
    // Entries never become free again, so the run stays taken: the next
    // lookup in this bucket jumps over it. Short runs are not worth a note.
    constexpr std::uint32_t kWorthNoting = 2;
    if (at - from >= kWorthNoting) {
        taken_[from] = kTakenSkip;
        skip_[from] = at;
    }
    return at;
}

void ChainWalk::endAt(std::uint32_t i, std::uint32_t end)
{
    chainEnd_ = indexed_ ? grid_.position(i, end) : EndpointGrid::kNone;
    scout_ = chainEnd_;
    lead_ = 0;
    knownLeft_ = 0;
    if (chainEnd_ == EndpointGrid::kNone) return;
    for (int k = 0; k < kScouts; ++k)
        if (scoutedSteps_[k] > 0 && scoutedFrom_[k] == chainEnd_) {
            known_ = scoutedLinks_[k];
            knownLeft_ = scoutedSteps_[k];
            return;
        }
}

void ChainWalk::scoutChains(const std::uint32_t *segs, const std::uint8_t *ends, int count)
{
    if (!notesKnown_) return;
    std::uint32_t at[kScouts];
    int slot[kScouts];  // where each live scout keeps its links
    int live = 0;
    for (int k = 0; k < kScouts; ++k) scoutedSteps_[k] = 0;
    for (int k = 0; k < count && live < kScouts; ++k) {
        const std::uint32_t p = grid_.position(segs[k], ends[k]);
        if (p == EndpointGrid::kNone) continue;
        scoutedFrom_[live] = p;
        slot[live] = live;
        at[live++] = p;
    }
    for (int step = 0; step < kScoutSteps && live > 0; ++step)
        for (int k = 0; k < live;) {
            const std::uint32_t follows = following_[at[k]];
            const std::uint32_t next = plainTarget(follows);
            if (next == EndpointGrid::kNone) {
                // This one stops; the last takes its place.
                --live;
                at[k] = at[live];
                slot[k] = slot[live];
                continue;
            }
            scoutedLinks_[slot[k]][step] = follows;
            scoutedSteps_[slot[k]] = step + 1;
            at[k] = next;
            grid_.prefetch(next);
            prefetch(following_ + next);
            prefetch(taken_ + next);
            ++k;
        }
}

void ChainWalk::moveScout()
{
    if (lead_ > 0)
        --lead_;
    else
        scout_ = chainEnd_;
    constexpr int kLead = 16;
    for (; lead_ < kLead && scout_ != EndpointGrid::kNone; ++lead_) {
        scout_ = plainNext(scout_);
        if (scout_ != EndpointGrid::kNone) {
            grid_.prefetch(scout_);
            prefetch(taken_ + scout_);
        }
    }
}

bool ChainWalk::step(double px, double py, bool preferShort, Step &out)
{
    std::uint32_t follows;
    if (knownLeft_ > 0) {
        // Kept by a scout: the same as following_[chainEnd_], without
        // waiting for it.
        follows = *known_++;
        --knownLeft_;
    } else {
        follows = notesKnown_ && chainEnd_ != EndpointGrid::kNone ? following_[chainEnd_] : kSeveral;
    }
    const std::uint32_t next = follows < kSeveral ? follows & ~kAtThisPoint : follows;
    if (next < kSeveral) {
        // One segment meets the chain's end, at the end opposite to entry
        // next: if it is free, it continues the chain from there. Its near
        // end is the chain's end point itself, to the bit, when so noted:
        // then the near end's entry need not be fetched.
        const EndpointGrid::Entry &e = grid_.at(next);
        if (!taken_[next]) {
            const EndpointGrid::Point o =
                (follows & kAtThisPoint) != 0 ? EndpointGrid::Point{px, py} : grid_.otherEnd(e);
            out = Step{e.seg, e.end() == 0, SegXY{o.x, o.y, e.x, e.y}};
            // The flag by segment lies anywhere in memory, and the walk does
            // not read it: it is written later, with others (see placed()).
            if (unflagged_ == kUnflaggedMax) flagPlaced();
            unflaggedSegs_[unflagged_++] = e.seg;
            taken_[next] = kTaken;
            if (e.partner != EndpointGrid::kNone) taken_[e.partner] = kTaken;
            chainEnd_ = next;
            if (knownLeft_ > 0) {
                // The entries a few steps on are known without waiting.
                constexpr int kAhead = 8;
                const std::uint32_t ahead = plainTarget(known_[std::min(kAhead, knownLeft_) - 1]);
                grid_.prefetch(ahead);
                prefetch(taken_ + ahead);
            } else {
                moveScout();
            }
            return true;
        }
        // Taken already: nothing free meets the chain's end.
        chainEnd_ = EndpointGrid::kNone;
        knownLeft_ = 0;
        return false;
    }
    knownLeft_ = 0;
    if (next == kNoneMeets) {
        // Nothing but the segment just placed meets the chain's end.
        chainEnd_ = EndpointGrid::kNone;
        return false;
    }

    // A tolerance that is not positive (or NaN) lets no two points coincide.
    if (!(tol_ > 0)) {
        chainEnd_ = EndpointGrid::kNone;
        return false;
    }

    std::uint32_t best = n_, bestShort = n_;
    SegXY found{}, foundShort{};
    std::uint32_t foundAt = EndpointGrid::kNone, foundShortAt = EndpointGrid::kNone;
    if (indexed_) {
        auto scan = [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t at = first; at < last;) {
                if (taken_[at]) {
                    at = pastTaken(at, last);
                    continue;
                }
                const EndpointGrid::Entry &e = grid_.at(at);
                const std::uint32_t k = e.seg;
                // Entries follow their segments' order: nothing further on
                // in this bucket can be a lower-numbered match.
                if (k >= best && (!preferShort || k >= bestShort)) return;
                if (coincide(px, py, e.x, e.y, tol_)) {
                    const SegXY s = grid_.segment(e);
                    if (k < best) best = k, found = s, foundAt = at;
                    if (preferShort && k < bestShort && isShort(s, tol_))
                        bestShort = k, foundShort = s, foundShortAt = at;
                }
                ++at;
            }
        };
        if (chainEnd_ != EndpointGrid::kNone)
            grid_.runs(chainEnd_, scan);
        else
            grid_.runs(px, py, scan);
    } else {
        // Segments are never unplaced: those below the lowest unplaced one
        // need no second look.
        while (firstUnplaced_ < n_ && placed_[firstUnplaced_]) ++firstUnplaced_;
        for (std::uint32_t k = firstUnplaced_; k < n_; ++k) {
            if (placed_[k]) continue;
            const SegXY &s = segs_[k];
            if (coincide(px, py, s.x1, s.y1, tol_) || coincide(px, py, s.x2, s.y2, tol_)) {
                if (best == n_) best = k, found = s;
                // With no short segment left, the first match is the answer.
                if (!preferShort || shortsLeft_ == 0) break;
                if (isShort(s, tol_)) {
                    bestShort = k, foundShort = s;
                    break;
                }
            }
        }
    }
    if (bestShort != n_) best = bestShort, found = foundShort, foundAt = foundShortAt;
    if (best == n_) {
        chainEnd_ = EndpointGrid::kNone;
        return false;
    }

    // A match at the segment's start is preferred to one at its end.
    const bool forward = coincide(px, py, found.x1, found.y1, tol_);
    out = Step{best, !forward, forward ? found : reversed(found)};
    placed_[best] = 1;
    if (!indexed_ && isShort(found, tol_)) --shortsLeft_;
    if (indexed_) {
        taken_[foundAt] = kTaken;
        if (const std::uint32_t other = grid_.at(foundAt).partner; other != EndpointGrid::kNone)
            taken_[other] = kTaken;
    }
    chainEnd_ = indexed_ ? grid_.endOf(foundAt, forward ? 1 : 0) : EndpointGrid::kNone;
    scout_ = chainEnd_;
    lead_ = 0;
    return true;
}

}  // namespace glyphline
