// A grid over the end points of a set of segments, for finding the ends that
// coincide with a point without comparing it with every segment.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "glyphline.h"
#include "plane/prefetch.h"
#include "plane/scratch.h"

namespace glyphline {

// Rounds q down to an integer. Exact for every q the grid computes with
// (finite, under 2^41 in size), and it needs no call into the C library.
inline std::int64_t floorToInt(double q)
{
    const auto i = static_cast<std::int64_t>(q);
    return q < static_cast<double>(i) ? i - 1 : i;
}

// Segments are numbered from 0 (segs[0] .. segs[n-1]). Cells are at least
// twice the tolerance wide, so a point coinciding with P (closer than the
// tolerance in x and in y) lies in a cell overlapping the window of one
// tolerance around P: at most two cells per axis. The window is widened by a
// small margin for the rounding of the cell computation, which stays far
// below it as long as coordinates are under 2^40 cells from the origin;
// cells are made larger where the data reaches further out.
//
// Cells are made about a quarter of a typical segment long (never less than
// twice the tolerance), and buckets follow the cells' Morton order: a chain,
// which walks through space from one segment to the next, then also walks
// through the grid's memory instead of jumping about in it.
//
// End points with an infinite or NaN coordinate coincide with nothing, so
// they are left out. Each entry carries its point, its segment and where the
// entry of the segment's other end lies, so a walk along a chain reads only
// the grid's own memory; an entry whose window lies inside its own cell is
// marked, and only its own bucket is then looked at.
class EndpointGrid {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Entry {
        double x, y;            // this end
        std::uint32_t seg;      // segment number
        std::uint32_t tag;      // bucket | inner << 30 | end << 31
        std::uint32_t partner;  // position of the other end's entry, or kNone
        // In a bucket sorted by point, the position after the run of entries
        // at this entry's point that are the same end (start or end) of
        // their segments; 0 in a bucket in segment order.
        std::uint32_t run;

        std::uint32_t end() const { return tag >> 31; }  // 0 = start, 1 = end
        bool inner() const { return (tag >> 30 & 1) != 0; }
        std::uint32_t bucket() const { return tag & kBucketMask; }
    };

    static_assert(sizeof(Entry) == 32, "two entries to a cache line");

    struct Point {
        double x, y;
    };

    // Builds the grid of segs[0 .. n-1] for coincidence within tol. False
    // when it cannot: a tolerance that is not a positive finite number,
    // more than 2^29 segments, or no memory.
    bool build(Scratch &scratch, const SegXY *segs, std::uint32_t n, double tol);

    const Entry &at(std::uint32_t i) const { return entries_[i]; }

    // Asks for entry i's memory ahead of its use.
    void prefetch(std::uint32_t i) const { glyphline::prefetch(entries_ + i); }

    // Room for one number per entry, twice: the chain walk's notes (see
    // ChainWalk).
    std::uint32_t *meets() const { return meets_; }
    std::uint32_t *following() const { return following_; }

    // The position of the entry of segment seg's given end, or kNone when
    // that end was left out.
    std::uint32_t position(std::uint32_t seg, std::uint32_t end) const
    {
        const std::uint32_t r = where_[endPoint(seg, end)];
        return r == kNone ? kNone : moved_[r];
    }

    // The other end of entry e's segment.
    Point otherEnd(const Entry &e) const
    {
        if (e.partner != kNone) return Point{entries_[e.partner].x, entries_[e.partner].y};
        const SegXY &s = segs_[e.seg];  // an end the grid left out
        return e.end() == 0 ? Point{s.x2, s.y2} : Point{s.x1, s.y1};
    }

    // Entry e's segment as it is given.
    SegXY segment(const Entry &e) const
    {
        const Point o = otherEnd(e);
        return e.end() == 0 ? SegXY{e.x, e.y, o.x, o.y} : SegXY{o.x, o.y, e.x, e.y};
    }

    // The position of the entry of segment entries_[i]'s given end, or kNone.
    std::uint32_t endOf(std::uint32_t i, std::uint32_t end) const
    {
        return entries_[i].end() == end ? i : entries_[i].partner;
    }

    // Calls scan(first, last) for each bucket whose entries first .. last-1
    // may hold a point coinciding with (x, y); each bucket once. Within a
    // bucket, entries follow their segments' order.
    template <class Scan>
    void buckets(double x, double y, Scan scan) const
    {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const double qx = x / cell_;
        const double qy = y / cell_;
        // Beyond every indexed point by more than a cell: nothing to find.
        if (!(std::fabs(qx) < kIndexLimit + 2 && std::fabs(qy) < kIndexLimit + 2)) return;
        const std::int64_t x0 = floorToInt(qx - reach_);
        const std::int64_t x1 = floorToInt(qx + reach_);
        const std::int64_t y0 = floorToInt(qy - reach_);
        const std::int64_t y1 = floorToInt(qy + reach_);
        // The window spans at most three cells per axis, so two of its cells
        // differ by one or two on some axis, where the two lowest bits of
        // their numbers then differ; a bucket keeps those bits of both axes
        // (there are at least 16), so each bucket is scanned once.
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const std::size_t b = bucket(cx, cy);
                if (starts_[b] < starts_[b + 1]) scan(starts_[b], starts_[b + 1]);
            }
    }

    // The same for the point of entry i itself. When its window lies inside
    // its cell, that is its own bucket alone.
    template <class Scan>
    void buckets(std::uint32_t i, Scan scan) const
    {
        const Entry &e = entries_[i];
        if (!e.inner()) return buckets(e.x, e.y, scan);
        scan(starts_[e.bucket()], starts_[e.bucket() + 1]);
    }

    // Calls scan(first, last) for ranges of entries in segment order that
    // hold every entry coinciding with (x, y) (closer than the tolerance in
    // x and in y), and maybe others: whole buckets, or in a crowded bucket,
    // the runs of entries at each point that coincides (one run for the
    // segments starting there, one for those ending there).
    template <class Scan>
    void runs(double x, double y, Scan scan) const
    {
        buckets(x, y, [&](std::uint32_t first, std::uint32_t last) { runsOf(x, y, first, last, scan); });
    }

    // The same for the point of entry i.
    template <class Scan>
    void runs(std::uint32_t i, Scan scan) const
    {
        const double x = entries_[i].x, y = entries_[i].y;
        buckets(i, [&](std::uint32_t first, std::uint32_t last) { runsOf(x, y, first, last, scan); });
    }

    // Calls visit(entry, position) for every entry of those buckets.
    template <class Visit>
    void around(double x, double y, Visit visit) const
    {
        buckets(x, y, [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t e = first; e < last; ++e) visit(entries_[e], e);
        });
    }

    // The number of entries (end points with finite coordinates).
    std::uint32_t size() const { return points_; }

private:
    static constexpr double kIndexLimit = 1099511627776.0;  // 2^40 cells
    static constexpr std::uint32_t kBucketMask = (1u << 30) - 1;
    static constexpr int kGroupBits = 9;
    // Entries of this many bytes and more get their partners group by group
    // while they are sorted (see build()).
    static constexpr std::size_t kPartnersByGroupAbove = std::size_t{4} << 20;

    // Buckets with more entries than this are sorted by point, so that a
    // lookup where many distinct points crowd into one cell passes over
    // each point once rather than over each of its entries.
    static constexpr std::uint32_t kRunsAbove = 16;
    static constexpr std::uint32_t kBisectAbove = 64;

    // Sorts entries first .. last-1 by point, then end, keeping segment
    // order among equals, and notes their runs; order and spare are room
    // for last - first positions and entries.
    void sortByPoint(std::uint32_t first, std::uint32_t last, std::uint32_t *order, Entry *spare);

    template <class Scan>
    void runsOf(double x, double y, std::uint32_t first, std::uint32_t last, Scan scan) const
    {
        if (entries_[first].run == 0) return scan(first, last);
        // The bucket is in order of x: only the runs with x in a window a
        // little wider than the tolerance (for the rounding of its ends) can
        // coincide. In a large bucket the window is found by bisection; its
        // first entry begins a run.
        const double lo = x - 2 * tol_, hi = x + 2 * tol_;
        std::uint32_t at = first;
        if (last - first > kBisectAbove)
            at = static_cast<std::uint32_t>(std::lower_bound(entries_ + first, entries_ + last, lo,
                                                             [](const Entry &e, double v) { return e.x < v; }) -
                                            entries_);
        for (; at < last && entries_[at].x <= hi; at = entries_[at].run)
            if (std::fabs(x - entries_[at].x) < tol_ && std::fabs(y - entries_[at].y) < tol_)
                scan(at, entries_[at].run);
    }

    // Where a segment's end point stands in segment order: the index of the
    // per-end-point array built with the grid.
    static std::size_t endPoint(std::size_t seg, std::uint32_t end) { return 2 * seg + end; }

    static double typicalLength(const SegXY *segs, std::uint32_t n);

    // Interleaves the bits of a 32-bit value with zeros.
    static std::uint64_t spread(std::uint64_t v)
    {
        v &= 0xFFFFFFFFull;
        v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
        v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
        v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
        v = (v | (v << 2)) & 0x3333333333333333ull;
        v = (v | (v << 1)) & 0x5555555555555555ull;
        return v;
    }

    // The cell's Morton code, cut to the table: neighbouring cells mostly get
    // neighbouring buckets; cells far apart may share one, which costs a few
    // more comparisons, never a wrong answer.
    std::size_t bucket(std::int64_t cx, std::int64_t cy) const
    {
        const std::uint64_t m = spread(static_cast<std::uint64_t>(cx)) | spread(static_cast<std::uint64_t>(cy)) << 1;
        return static_cast<std::size_t>(m) & mask_;
    }

    double tol_ = 0;
    double cell_ = 0;
    double reach_ = 0;  // the tolerance in cells, plus a margin for rounding
    std::size_t buckets_ = 0;
    std::size_t mask_ = 0;
    std::uint32_t points_ = 0;
    const SegXY *segs_ = nullptr;
    std::uint32_t *meets_ = nullptr;
    std::uint32_t *following_ = nullptr;
    // Each end point's position, by segment and end: where_ holds where
    // the grid's first round put it, moved_ where that entry ended up.
    std::uint32_t *where_ = nullptr;
    std::uint32_t *moved_ = nullptr;
    std::uint32_t *starts_ = nullptr;  // bucket b holds entries starts_[b] .. starts_[b+1]-1
    Entry *entries_ = nullptr;
};

}  // namespace glyphline
